#pragma once

#include <QtCore/QString>

#include <vector>

namespace velmorix::ui {

// The change of one file as a line diff; identified by its path.
struct FileChange
{
    struct Line
    {
        enum class Kind { Context, Added, Removed };

        Kind kind = Kind::Context;
        // The line without its diff marker.
        QString text;

        friend bool operator==(const Line &, const Line &) = default;
    };

    QString path;
    std::vector<Line> lines;

    qsizetype addedCount() const;
    qsizetype removedCount() const;

    friend bool operator==(const FileChange &, const FileChange &) = default;
};

} // namespace velmorix::ui
