#include "tests/chat/markdown/MarkdownDescription.h"

namespace velmorix::chat {
namespace {

void appendQuoted(std::string &out, const QString &text)
{
    out += '\'';
    for (const char c : text.toStdString()) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    out += '\'';
}

void append(std::string &out, const std::vector<MarkdownBlock> &blocks);

void append(std::string &out, const MarkdownBlock &block)
{
    if (const auto *heading = block.as<MarkdownBlock::Heading>()) {
        out += 'h';
        out += std::to_string(heading->level);
        out += ' ';
        appendQuoted(out, heading->text);
    } else if (const auto *paragraph = block.as<MarkdownBlock::Paragraph>()) {
        out += "p ";
        appendQuoted(out, paragraph->text);
    } else if (const auto *code = block.as<MarkdownBlock::Code>()) {
        out += "code";
        if (code->language) {
            out += ':';
            out += code->language->toStdString();
        }
        out += ' ';
        appendQuoted(out, code->text);
        if (!code->closed)
            out += " open";
    } else if (const auto *math = block.as<MarkdownBlock::Math>()) {
        out += "math ";
        appendQuoted(out, math->text);
    } else if (block.as<MarkdownBlock::Rule>()) {
        out += "rule";
    } else if (const auto *quote = block.as<MarkdownBlock::Quote>()) {
        out += "quote[";
        append(out, quote->blocks);
        out += ']';
    } else if (const auto *list = block.as<MarkdownList>()) {
        if (list->start) {
            out += "ol";
            out += std::to_string(*list->start);
        } else {
            out += "ul";
        }
        out += '[';
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const MarkdownList::Item &item = list->items[i];
            if (i > 0)
                out += "; ";
            out += !item.checked ? "item(" : *item.checked ? "done(" : "todo(";
            append(out, item.blocks);
            out += ')';
        }
        out += ']';
    } else {
        const auto *table = block.as<MarkdownTable>();
        out += "table[";
        for (const QString &cell : table->header) {
            appendQuoted(out, cell);
            out += ' ';
        }
        out += '/';
        for (const MarkdownTable::Alignment alignment : table->alignments) {
            out += alignment == MarkdownTable::Alignment::Leading  ? " <"
                   : alignment == MarkdownTable::Alignment::Center ? " ^"
                                                                   : " >";
        }
        for (const QStringList &row : table->rows) {
            out += " /";
            for (const QString &cell : row) {
                out += ' ';
                appendQuoted(out, cell);
            }
        }
        out += ']';
    }
}

void append(std::string &out, const std::vector<MarkdownBlock> &blocks)
{
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            out += ", ";
        append(out, blocks[i]);
    }
}

} // namespace

std::string describe(const std::vector<MarkdownBlock> &blocks)
{
    std::string out;
    append(out, blocks);
    return out;
}

} // namespace velmorix::chat
