#include "chat/content/ContentParser.h"
#include "chat/content/ContentStream.h"

#include <QtCore/QByteArray>

#include <benchmark/benchmark.h>

#include <array>

namespace velmorix::chat {
namespace {

QByteArray block(const char *name, const QByteArray &json)
{
    return QByteArray("<") + name + ">" + json.toBase64() + "</" + name + ">";
}

// A long reply as the server streams it: mostly prose in Russian and English, with reasoning
// blocks, file links and their labels, attachments, media fences, data blocks and ordinary
// links; about 1 MB of UTF-8.
const QByteArray &mixedReply()
{
    static const QByteArray reply = [] {
        QByteArray out;
        for (int i = 0; out.size() < 1'000'000; ++i) {
            const QByteArray n = QByteArray::number(i);
            out += "<thinking data-step-id=\"reasoning\">Нужно проверить данные за квартал " + n +
                   ", затем сравнить их с планом.</thinking>\n\n";
            out += "## Раздел " + n +
                   "\n\nВот что я нашёл по запросу **«отчёт за квартал»**: "
                   "выручка выросла на 12,5 %, а расходы снизились. See the summary at "
                   "[the site](https://example.ru/docs/" +
                   n +
                   ") for details. Вторая строка "
                   "абзаца продолжает мысль, и третья тоже.\n\n";
            out += "📎 **Скачать файл**: [Отчёт " + n + ".pdf](/api/v1/files/3f2a-" + n +
                   "/content)\n\n";
            out += "1. Первый шаг: собрать данные.\n2. Second step, with *emphasis*.\n"
                   "3. Третий шаг; готово!\n\n";
            if (i % 4 == 0) {
                out += "```image\n{\"file_id\": \"img" + n + "\", \"model_id\": \"m\"}\n```\n\n";
                out += "<attachment uid=\"u" + n + "\" name=\"a.pdf\" url=\"/x\" file_id=\"f" + n +
                       "\" />\n\n";
                out +=
                    block(
                        "activity-data",
                        R"([{"schemaVersion":1,"id":"e)" + n +
                            R"(","kind":"tool_call","status":"done","title":"Поиск","createdAt":1}])") +
                    "\n\n";
            }
            out += "```python\ndef total(rows):\n    return sum(r.amount for r in rows)\n```\n\n";
        }
        return out;
    }();
    return reply;
}

void BM_ContentParseWhole(benchmark::State &state)
{
    const QByteArray &reply = mixedReply();
    for (auto _ : state) {
        const MessageContent content = ContentParser(reply, true).parse();
        benchmark::DoNotOptimize(content.text.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ContentParseWhole)->Unit(benchmark::kMillisecond);

// The same reply arriving in 4-byte pieces, each followed by a look at the content.
void BM_ContentParseStreamed(benchmark::State &state)
{
    const QByteArray &reply = mixedReply();
    for (auto _ : state) {
        ContentStream stream;
        for (qsizetype at = 0; at < reply.size(); at += 4) {
            stream.appendUtf8(
                QByteArrayView(reply).sliced(at, std::min<qsizetype>(4, reply.size() - at)));
            benchmark::DoNotOptimize(stream.content().text.size());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ContentParseStreamed)->Unit(benchmark::kMillisecond);

// Replies that a model got wrong, against an ordinary one: each about 1 MB.
constexpr qsizetype replySize = 1'000'000;

// Prose as a model writes it, one sentence: Russian and English, inline Markdown, no markup.
QByteArray sentence(int i)
{
    const QByteArray n = QByteArray::number(i);
    return "Вот что я нашёл по запросу **«отчёт за квартал " + n +
           "»**: выручка выросла на 12,5 %, а расходы снизились. See the `summary_" + n +
           "` for details; вторая часть мысли идёт дальше. ";
}

// Builds a reply of replySize from numbered pieces.
template <typename Piece>
QByteArray repeated(QByteArray out, Piece piece)
{
    for (int i = 0; out.size() < replySize; ++i)
        out += piece(i, QByteArray::number(i));
    return out;
}

enum class Reply { Plain, UnclosedLinks, UnclosedTags, CuttingTags, OpenReasoning, OpenLines };

QByteArray makeReply(Reply kind)
{
    switch (kind) {
    case Reply::Plain:
        // Headings, paragraphs with web links, lists and code.
        return repeated({}, [](int i, const QByteArray &n) -> QByteArray {
            return "## Раздел " + n + "\n\n" + sentence(i) + "[the site](https://example.ru/docs/" +
                   n + ") и ещё. " + sentence(i + 1) +
                   "\n\n- первый пункт\n- second item\n\n```python\nprint(1)\n```\n\n";
        });
    case Reply::UnclosedLinks:
        // One line of links to stored files whose names no ")" and no line feed ever end.
        return repeated({}, [](int i, const QByteArray &n) -> QByteArray {
            return sentence(i) + "📎 Скачать: [отчёт " + n + ".pdf](/api/v1/files/3f2a-" + n +
                   "/content/отчёт " + n + ".pdf ";
        });
    case Reply::UnclosedTags:
        // Reasoning tags that no ">" ever closes: the text stays shown.
        return repeated({}, [](int i, const QByteArray &n) -> QByteArray {
            return sentence(i) + "<thinking data-step-id=\"шаг " + n + "\" a < b, " +
                   sentence(i + 1) + "\n\n";
        });
    case Reply::CuttingTags:
        // Attachment and data-block tags that no ">" ever closes: all after the first is cut.
        return repeated({}, [](int i, const QByteArray &) -> QByteArray {
            static const QByteArray tags[] = {"<thinking data-step-id=\"reasoning\" ",
                                              "<attachment uid=\"u1\" name=\"отчёт.pdf\" ",
                                              "<agents-data ", "<interrupt-data id=\"1\" ",
                                              "<activity-data "};
            return sentence(i) + tags[i % 5] + "a < b, " + sentence(i + 1) + "\n\n";
        });
    case Reply::OpenReasoning:
        // A reasoning block never closed, about code with "<" and ">" in it, and workflow blocks
        // opened in it that never close either.
        return repeated("Сначала подумаю.\n<thinking data-step-id=\"reasoning\">",
                        [](int i, const QByteArray &n) -> QByteArray {
                            return sentence(i) +
                                   "Если a < b и std::vector<int> v, то v.size() > 0 при i < " + n +
                                   (i % 10 == 0 ? ". <n8n-workflow-data>\n" : ".\n");
                        });
    case Reply::OpenLines:
        // Lines of 64 KB where link texts, link targets and code spans open and never close.
        return repeated({}, [](int i, const QByteArray &n) -> QByteArray {
            return "[сноска " + n + " " + sentence(i) + "(см. `код " + n +
                   " [ещё одна](https://example.ru/путь " + n + (i % 400 == 399 ? "\n" : " ");
        });
    }
    return {};
}

const QByteArray &reply(Reply kind)
{
    static const std::array<QByteArray, 6> replies = [] {
        std::array<QByteArray, 6> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = makeReply(Reply(i));
        return all;
    }();
    return replies[std::size_t(kind)];
}

// The whole parse of each reply; the ratios to the plain one are printed at the end.
void BM_ContentReplyWhole(benchmark::State &state, Reply kind)
{
    const QByteArray &text = reply(kind);
    for (auto _ : state) {
        const MessageContent content = ContentParser(text, true).parse();
        benchmark::DoNotOptimize(content.text.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The same replies streamed in 4-byte pieces, each followed by a look at the content.
void BM_ContentReplyStreamed(benchmark::State &state, Reply kind)
{
    const QByteArray &text = reply(kind);
    for (auto _ : state) {
        ContentStream stream;
        for (qsizetype at = 0; at < text.size(); at += 4) {
            stream.appendUtf8(
                QByteArrayView(text).sliced(at, std::min<qsizetype>(4, text.size() - at)));
            benchmark::DoNotOptimize(stream.content().text.size());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

#define VELMORIX_REPLY_BENCHMARKS(name, kind)                                                      \
    BENCHMARK_CAPTURE(BM_ContentReplyWhole, name, Reply::kind)->Unit(benchmark::kMillisecond);     \
    BENCHMARK_CAPTURE(BM_ContentReplyStreamed, name, Reply::kind)->Unit(benchmark::kMillisecond)
VELMORIX_REPLY_BENCHMARKS(plain, Plain);
VELMORIX_REPLY_BENCHMARKS(unclosed_links, UnclosedLinks);
VELMORIX_REPLY_BENCHMARKS(unclosed_tags, UnclosedTags);
VELMORIX_REPLY_BENCHMARKS(cutting_tags, CuttingTags);
VELMORIX_REPLY_BENCHMARKS(open_reasoning, OpenReasoning);
VELMORIX_REPLY_BENCHMARKS(open_lines, OpenLines);

} // namespace
} // namespace velmorix::chat
