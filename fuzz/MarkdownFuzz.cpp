#include "chat/markdown/MarkdownParser.h"
#include "fuzz/FuzzRequire.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Any bytes as Markdown, read as UTF-8 and as raw UTF-16: the parser must never crash or hang,
// must consume at least one line per block, and must keep the tree's invariants.
namespace velmorix::chat {
namespace {

// Checks the tree's invariants and returns how many blocks it holds at every depth.
std::size_t check(const std::vector<MarkdownBlock> &blocks, int depth)
{
    require(depth <= MarkdownParser::maximumNesting);
    std::size_t count = blocks.size();
    for (const MarkdownBlock &block : blocks) {
        if (const auto *heading = block.as<MarkdownBlock::Heading>())
            require(heading->level >= 1 && heading->level <= 6);
        if (const auto *table = block.as<MarkdownTable>()) {
            const auto columns = std::size_t(table->header.size());
            require(columns >= 1 && table->alignments.size() == columns);
            for (const QStringList &row : table->rows)
                require(std::size_t(row.size()) == columns);
        }
        if (const auto *quote = block.as<MarkdownBlock::Quote>())
            count += check(quote->blocks, depth + 1);
        if (const auto *list = block.as<MarkdownList>()) {
            require(!list->items.empty());
            for (const MarkdownList::Item &item : list->items)
                count += check(item.blocks, depth + 1);
        }
    }
    return count;
}

void parseAndCheck(const QString &text)
{
    const std::vector<MarkdownBlock> blocks = MarkdownParser::parse(text);
    // Every rule consumes at least one line of its level, and a line reaches at most one level
    // per container around it.
    const auto lines = std::size_t(text.count(u'\n')) + 1;
    require(blocks.size() <= lines);
    require(check(blocks, 0) <= lines * (MarkdownParser::maximumNesting + 1));

    // "\r\n" and "\n" end lines alike.
    if (!text.contains(u'\r')) {
        QString crlf = text;
        crlf.replace(u'\n', QStringLiteral("\r\n"));
        require(MarkdownParser::parse(crlf) == blocks);
    }
}

} // namespace
} // namespace velmorix::chat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using velmorix::chat::parseAndCheck;
    // As UTF-8 text, and as raw UTF-16 code units (lone surrogates, any character at all).
    parseAndCheck(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    parseAndCheck(QString::fromUtf16(units.data(), qsizetype(units.size())));
    return 0;
}
