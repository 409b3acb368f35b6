#include "chat/markdown/MarkdownParser.h"

#include <QtCore/QString>

#include <benchmark/benchmark.h>
#include <md4c.h>

#include <string>

namespace velmorix::chat {
namespace {

// Assistant replies as they come: headings, paragraphs in Russian and English with inline
// Markdown, nested and task lists, quotes, fenced code, tables, display math and rules; about
// 1 MB of UTF-8.
const std::string &mixedDocument()
{
    static const std::string document = [] {
        std::string out;
        for (int i = 0; out.size() < 1'000'000; ++i) {
            const std::string n = std::to_string(i);
            out += "## Раздел " + n + "\n\n";
            out += "Вот что я нашёл по запросу **«отчёт за квартал»**: выручка выросла на 12,5 %, "
                   "а расходы снизились. See `report_" +
                   n + ".pdf` and [the summary](https://example.ru/docs/" + n +
                   ") for details.\nВторая строка абзаца продолжает мысль.\n\n";
            out += "1. Первый шаг: собрать данные\n2. Second step with *emphasis*\n"
                   "   - вложенный пункт\n   - nested item " +
                   n + "\n3. Третий шаг\n\n";
            out += "- [ ] проверить цифры\n- [x] отправить письмо\n\n";
            out += "> Цитата из документа: «рост продолжится».\n> Second quoted line.\n"
                   "lazy continuation\n\n";
            out += "```python\ndef total(rows):\n    return sum(r.amount for r in rows)\n\n"
                   "print(total(load(\"q" +
                   n + "\")))\n```\n\n";
            out += "| Показатель | Q1 | Q2 |\n|:--|--:|:-:|\n| Выручка | 120 | 135 |\n"
                   "| Costs | 80 | 76 |\n| Итого \\| net | 40 | 59 |\n\n";
            out += "$$\n\\sum_{i=1}^{n} x_i = " + n + "\n$$\n\n";
            out += "---\n\n";
        }
        return out;
    }();
    return document;
}

// Quote markers nested ten thousand deep: the hostile shape for a recursive block parser.
const std::string &nestedQuotes()
{
    static const std::string document = std::string(10'000, '>') + " глубоко\n";
    return document;
}

std::size_t countBlocks(const std::vector<MarkdownBlock> &blocks)
{
    std::size_t count = blocks.size();
    for (const MarkdownBlock &block : blocks) {
        if (const auto *quote = block.as<MarkdownBlock::Quote>())
            count += countBlocks(quote->blocks);
        if (const auto *list = block.as<MarkdownList>()) {
            for (const MarkdownList::Item &item : list->items)
                count += countBlocks(item.blocks);
        }
    }
    return count;
}

void runParser(benchmark::State &state, const std::string &utf8)
{
    // The parser's input is the message text, already a QString.
    const QString text = QString::fromStdString(utf8);
    std::size_t blocks = 0;
    for (auto _ : state) {
        const std::vector<MarkdownBlock> parsed = MarkdownParser::parse(text);
        blocks = countBlocks(parsed);
        benchmark::DoNotOptimize(parsed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
    state.counters["blocks/s"] = benchmark::Counter(double(blocks) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

// md4c parses blocks and inlines in one pass; the callbacks only count the blocks.
void runMd4c(benchmark::State &state, const std::string &utf8)
{
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags =
        MD_FLAG_TABLES | MD_FLAG_TASKLISTS | MD_FLAG_NOHTML | MD_FLAG_NOINDENTEDCODEBLOCKS;
    parser.enter_block = [](MD_BLOCKTYPE, void *, void *blocks) {
        ++*static_cast<std::size_t *>(blocks);
        return 0;
    };
    parser.leave_block = [](MD_BLOCKTYPE, void *, void *) { return 0; };
    parser.enter_span = [](MD_SPANTYPE, void *, void *) { return 0; };
    parser.leave_span = [](MD_SPANTYPE, void *, void *) { return 0; };
    parser.text = [](MD_TEXTTYPE, const MD_CHAR *, MD_SIZE, void *) { return 0; };
    std::size_t blocks = 0;
    for (auto _ : state) {
        blocks = 0;
        benchmark::DoNotOptimize(md_parse(utf8.data(), MD_SIZE(utf8.size()), &parser, &blocks));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
    state.counters["blocks/s"] = benchmark::Counter(double(blocks) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_MarkdownParse(benchmark::State &state)
{
    runParser(state, mixedDocument());
}
BENCHMARK(BM_MarkdownParse);

void BM_MarkdownMd4cParse(benchmark::State &state)
{
    runMd4c(state, mixedDocument());
}
BENCHMARK(BM_MarkdownMd4cParse);

void BM_MarkdownNestedQuotes(benchmark::State &state)
{
    runParser(state, nestedQuotes());
}
BENCHMARK(BM_MarkdownNestedQuotes);

void BM_MarkdownMd4cNestedQuotes(benchmark::State &state)
{
    runMd4c(state, nestedQuotes());
}
BENCHMARK(BM_MarkdownMd4cNestedQuotes);

} // namespace
} // namespace velmorix::chat
