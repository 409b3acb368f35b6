#pragma once

#include <QtCore/QStringList>

#include <vector>

namespace velmorix::chat {

// A pipe table. Header, alignments and every row hold the same number of entries (at least one);
// the parser pads or cuts rows to keep it so.
struct MarkdownTable
{
    enum class Alignment { Leading, Center, Trailing };

    QStringList header;
    std::vector<Alignment> alignments;
    std::vector<QStringList> rows;

    friend bool operator==(const MarkdownTable &, const MarkdownTable &) = default;
};

} // namespace velmorix::chat
