#include "core/net/ServerSentEventParser.h"

#include <QtCore/QByteArray>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace velmorix {
namespace {

constexpr qsizetype streamBytes = 16 * 1024 * 1024;

// A chat turn as the server streams it: mostly small text deltas in Russian and English, each
// with its identifier, now and then a step or activity event with a larger body, and keep-alive
// comments; about 16 MB.
const QByteArray &turnStream()
{
    static const QByteArray stream = [] {
        const char *const deltas[] = {
            "Вот",
            " что",
            " я",
            " нашёл",
            " по",
            " вашему",
            " запросу",
            ":",
            " the",
            " report",
            " shows",
            " выручка",
            " выросла",
            " на",
            " 12,5 %",
            ",",
            " а",
            " расходы",
            " снизились.\\n\\n",
            "## Итоги",
            "\\n- пункт",
            " `code_block()`",
            " «цитата»",
        };
        QByteArray out;
        out.reserve(streamBytes + 4096);
        for (int i = 0; out.size() < streamBytes; ++i) {
            const QByteArray id = QByteArray::number(i);
            if (i % 97 == 0) {
                out += "event: step\nid: " + id +
                       "\ndata: {\"type\":\"step\",\"id\":\"tool:bash\",\"toolRunId\":\"run-" + id +
                       "\",\"detail\":{\"command\":\"ls -la /home/user/Документы\",\"items\":"
                       "[\"отчёт.pdf\",\"таблица.xlsx\",\"notes.md\"],\"exitCode\":0}}\n\n";
            } else if (i % 251 == 0) {
                out += ": ping\n\n";
            } else {
                out += "id: " + id + "\ndata: {\"choices\":[{\"delta\":{\"content\":\"" +
                       QByteArray(deltas[i % std::size(deltas)]) +
                       "\"},\"index\":0,\"finish_reason\":null}]}\n\n";
            }
        }
        return out;
    }();
    return stream;
}

void BM_ServerSentEventParse(benchmark::State &state)
{
    const QByteArray &stream = turnStream();
    const qsizetype chunk = state.range(0);
    std::vector<ServerSentEvent> events;
    for (auto _ : state) {
        ServerSentEventParser parser;
        std::size_t touched = 0;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            parser.feed(QByteArrayView(stream).sliced(at, std::min(chunk, stream.size() - at)),
                        events);
            // Read each event as a consumer would, so none of the work can be left out.
            for (const ServerSentEvent &event : events) {
                const QByteArrayView data = event.data();
                touched += std::size_t(data.size()) + (data.isEmpty() ? 0 : uchar(data.back())) +
                           std::size_t(event.id().value_or(QByteArrayView()).size());
            }
            events.clear();
        }
        benchmark::DoNotOptimize(touched);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

// The yardstick: finding every line end of the same bytes, in the same chunks, with memchr.
void BM_ServerSentEventLineScan(benchmark::State &state)
{
    const QByteArray &stream = turnStream();
    const qsizetype chunk = state.range(0);
    for (auto _ : state) {
        std::size_t lines = 0;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            const char *position = stream.constData() + at;
            const char *const end = position + std::min(chunk, stream.size() - at);
            while (const void *found =
                       std::memchr(position, '\n', static_cast<std::size_t>(end - position))) {
                ++lines;
                position = static_cast<const char *>(found) + 1;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

BENCHMARK(BM_ServerSentEventParse)->Arg(4)->Arg(64)->Arg(16 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerSentEventLineScan)
    ->Arg(4)
    ->Arg(64)
    ->Arg(16 * 1024)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmorix
