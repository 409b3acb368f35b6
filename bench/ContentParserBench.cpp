#include "chat/content/ContentParser.h"
#include "chat/content/ContentStream.h"

#include <QtCore/QByteArray>

#include <benchmark/benchmark.h>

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

} // namespace
} // namespace velmorix::chat
