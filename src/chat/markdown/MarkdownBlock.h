#pragma once

#include "chat/markdown/MarkdownList.h"
#include "chat/markdown/MarkdownTable.h"

#include <QtCore/QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace velmorix::chat {

// One block of a Markdown document. Inline Markdown stays raw inside the texts; the views
// interpret it.
class MarkdownBlock
{
public:
    struct Heading
    {
        int level = 1; // 1 to 6
        QString text;
        friend bool operator==(const Heading &, const Heading &) = default;
    };
    struct Paragraph
    {
        QString text; // lines joined with "\n"
        friend bool operator==(const Paragraph &, const Paragraph &) = default;
    };
    struct Code
    {
        std::optional<QString> language;
        QString text;
        // False while the closing fence has not arrived (a reply still streaming).
        bool closed = false;
        friend bool operator==(const Code &, const Code &) = default;
    };
    struct Quote
    {
        std::vector<MarkdownBlock> blocks;
        // Defined where MarkdownBlock is complete.
        bool operator==(const Quote &other) const;
    };
    struct Math
    {
        QString text;
        friend bool operator==(const Math &, const Math &) = default;
    };
    struct Rule
    {
        friend bool operator==(const Rule &, const Rule &) = default;
    };

    // In declaration order of the cases; kind() is the index into Value.
    enum class Kind { Heading, Paragraph, Code, List, Quote, Table, Math, Rule };
    using Value =
        std::variant<Heading, Paragraph, Code, MarkdownList, Quote, MarkdownTable, Math, Rule>;

    MarkdownBlock(Heading value) : m_value(std::move(value)) {}
    MarkdownBlock(Paragraph value) : m_value(std::move(value)) {}
    MarkdownBlock(Code value) : m_value(std::move(value)) {}
    MarkdownBlock(MarkdownList value) : m_value(std::move(value)) {}
    MarkdownBlock(Quote value) : m_value(std::move(value)) {}
    MarkdownBlock(MarkdownTable value) : m_value(std::move(value)) {}
    MarkdownBlock(Math value) : m_value(std::move(value)) {}
    MarkdownBlock(Rule value) : m_value(value) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    const Value &value() const { return m_value; }
    // The case's payload, or nullptr when the block is another case.
    template <typename T>
    const T *as() const
    {
        return std::get_if<T>(&m_value);
    }

    bool operator==(const MarkdownBlock &other) const;

private:
    Value m_value;
};

} // namespace velmorix::chat
