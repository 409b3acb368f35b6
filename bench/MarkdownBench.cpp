#include "chat/markdown/InlineMarkdown.h"
#include "chat/markdown/MarkdownParser.h"
#include "chat/markdown/StreamingMarkdown.h"

#include <QtCore/QString>

#include <benchmark/benchmark.h>
#include <md4c.h>

#include <algorithm>
#include <ctime>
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

// The shapes a long reply takes as it streams: the mixed reply above, one code block that never
// closes, and one paragraph of many lines with no blank line. Each about 1 MB of UTF-8.
enum class Shape { Mixed, Fence, Paragraph };

const std::string &fenceDocument()
{
    static const std::string document = [] {
        std::string out = "Вот весь модуль:\n\n```python\n";
        for (int i = 0; out.size() < 1'000'000; ++i) {
            const std::string n = std::to_string(i);
            out += "def step_" + n + "(rows):\n";
            out += "    # Суммируем строки `" + n + "` и пропускаем пустые\n";
            out += "    total = sum(r.amount for r in rows if r)  # ``итог``\n";
            out += "\n    return {\"step\": " + n + ", \"total\": total}\n\n";
        }
        return out;
    }();
    return document;
}

const std::string &paragraphDocument()
{
    static const std::string document = [] {
        std::string out;
        for (int i = 0; out.size() < 1'000'000; ++i) {
            const std::string n = std::to_string(i);
            out += "Строка " + n + " длинного абзаца, где модель **не ставит** пустых строк,\n";
            out +=
                n + " год: выручка выросла на 12,5 %, see `report_" + n + ".pdf` for *details*\n";
            out += "**Итог:** [сводка](https://example.ru/" + n + ") и ещё немного текста\n";
            out += "1.5 раза больше, чем в прошлом году; 2) второй довод | с чертой\n";
        }
        return out;
    }();
    return document;
}

const QString &streamedReply(Shape shape)
{
    static const QString mixed = QString::fromStdString(mixedDocument());
    static const QString fence = QString::fromStdString(fenceDocument());
    static const QString paragraph = QString::fromStdString(paragraphDocument());
    switch (shape) {
    case Shape::Mixed:
        return mixed;
    case Shape::Fence:
        return fence;
    case Shape::Paragraph:
        break;
    }
    return paragraph;
}

// A reply streams in pieces of four characters.
constexpr qsizetype streamDelta = 4;

struct StreamTimes
{
    double firstTenth = 0;
    double lastTenth = 0;
    bool ok = false;
};

// The CPU time of this thread, so that other work on the machine does not count.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The time per piece over the first and over the last tenth of the pieces, and whether the
// stream ended with the blocks of a whole parse.
StreamTimes streamReply(const QString &reply)
{
    StreamingMarkdown stream;
    const qsizetype deltas = (reply.size() + streamDelta - 1) / streamDelta;
    const qsizetype tenth = deltas / 10;
    const auto feed = [&](qsizetype from, qsizetype to) {
        const double start = threadSeconds();
        for (qsizetype index = from; index < to; ++index) {
            const qsizetype at = index * streamDelta;
            stream.append(QStringView(reply).sliced(at, std::min(streamDelta, reply.size() - at)));
            benchmark::DoNotOptimize(stream.blocks().size());
        }
        return threadSeconds() - start;
    };
    StreamTimes times;
    times.firstTenth = feed(0, tenth) / double(tenth);
    feed(tenth, deltas - tenth);
    times.lastTenth = feed(deltas - tenth, deltas) / double(tenth);
    times.ok = stream.blocks() == MarkdownParser::parse(reply);
    return times;
}

void reportTenth(benchmark::State &state, Shape shape, double StreamTimes::*tenth)
{
    const QString &reply = streamedReply(shape);
    for (auto _ : state) {
        const StreamTimes times = streamReply(reply);
        if (!times.ok) {
            state.SkipWithError("the stream's blocks differ from a whole parse");
            return;
        }
        state.SetIterationTime(times.*tenth);
    }
    state.counters["deltas"] = double(reply.size() / streamDelta);
}

// The two tenths are timed in separate runs, so that the ratio printed at the end compares them.
void BM_MarkdownStreamFirstTenth(benchmark::State &state, Shape shape)
{
    reportTenth(state, shape, &StreamTimes::firstTenth);
}
void BM_MarkdownStreamLastTenth(benchmark::State &state, Shape shape)
{
    reportTenth(state, shape, &StreamTimes::lastTenth);
}
#define VELMORIX_STREAM_BENCHMARKS(name, shape)                                                    \
    BENCHMARK_CAPTURE(BM_MarkdownStreamFirstTenth, name, Shape::shape)                             \
        ->UseManualTime()                                                                          \
        ->Iterations(2)                                                                            \
        ->Unit(benchmark::kNanosecond);                                                            \
    BENCHMARK_CAPTURE(BM_MarkdownStreamLastTenth, name, Shape::shape)                              \
        ->UseManualTime()                                                                          \
        ->Iterations(2)                                                                            \
        ->Unit(benchmark::kNanosecond)
VELMORIX_STREAM_BENCHMARKS(mixed, Mixed);
VELMORIX_STREAM_BENCHMARKS(fence, Fence);
VELMORIX_STREAM_BENCHMARKS(paragraph, Paragraph);

// Inline Markdown of about 100 000 characters: prose with every construct, and hostile runs
// of markers that a careless parser handles in quadratic time.
enum class Inline { Prose, NestedEmphasis, Brackets, Backticks, OpenLinks };

QString inlineText(Inline shape)
{
    std::string out;
    const auto fill = [&out](const std::string &piece) {
        while (out.size() < 100'000)
            out += piece;
    };
    switch (shape) {
    case Inline::Prose:
        fill("Вот **итог** за *квартал*: ~~старое~~ см. `report.pdf`, [сводку](https://x.ru/a) и "
             "<https://x.ru>; snake_case \\* не курсив. ");
        break;
    case Inline::NestedEmphasis:
        for (int i = 0; i < 12'500; ++i)
            out += "*a _b ";
        for (int i = 0; i < 12'500; ++i)
            out += " c_ d*";
        break;
    case Inline::Brackets:
        fill("[![a");
        break;
    case Inline::Backticks:
        for (int length = 1; out.size() < 100'000; ++length)
            out += std::string(std::size_t(length % 200 + 1), '`') + "x";
        break;
    case Inline::OpenLinks:
        fill("[a](b \"c [d](<e ");
        break;
    }
    return QString::fromStdString(out);
}

void BM_InlineMarkdown(benchmark::State &state, Inline shape)
{
    const QString text = inlineText(shape);
    for (auto _ : state) {
        const std::vector<InlineMarkdown::Run> runs = InlineMarkdown::parse(text);
        benchmark::DoNotOptimize(runs.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK_CAPTURE(BM_InlineMarkdown, prose, Inline::Prose)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InlineMarkdown, nested_emphasis, Inline::NestedEmphasis)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InlineMarkdown, brackets, Inline::Brackets)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InlineMarkdown, backticks, Inline::Backticks)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InlineMarkdown, open_links, Inline::OpenLinks)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmorix::chat
