#include "bench/BenchApplication.h"
#include "bench/ConversationFixtures.h"
#include "chat/content/MessageContent.h"
#include "chat/conversation/ConversationModel.h"
#include "chat/turn/TurnEvent.h"
#include "chat/turn/TurnFrame.h"
#include "ui/conversation/ConversationRows.h"

#include <QtCore/QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using namespace bench;

// Characters per streamed delta: a few tokens, as models send them.
constexpr qsizetype streamDeltaSize = 16;

// Paging a stored history of 2,000 messages into an open conversation, page by page.
void BM_ConversationPageHistory(benchmark::State &state)
{
    ensureApplication();
    constexpr int stored = 2'000;
    const auto chats = std::make_shared<StoredChats>(stored);
    const auto turns = std::make_shared<ScriptedTurns>();
    for (auto _ : state) {
        auto model = openModel(chats, turns);
        if (!loadFirstPage(*model) || !loadEarlierUntil(*model, stored) ||
            model->messages().size() != std::size_t(stored)) {
            state.SkipWithError("the history did not load");
            return;
        }
        model.reset();
        state.PauseTiming();
        drainEvents();
        state.ResumeTiming();
    }
    const double pages = double(stored) / ConversationModel::historyPageSize;
    state.counters["pages"] = pages;
    state.counters["s/page"] =
        benchmark::Counter(pages * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConversationPageHistory)->Unit(benchmark::kMillisecond);

// Time per delta of the first and the last tenth of a 1 MB reply streamed in small deltas into
// a conversation that shows 1,000 messages.
struct StreamTimes
{
    double firstTenth = 0;
    double lastTenth = 0;
    bool ok = false;
};

StreamTimes streamLongReply()
{
    using Clock = std::chrono::steady_clock;
    StreamTimes times;
    ShownChat chat(1'000);
    if (!chat.isShown() || !chat.startReply())
        return times;
    const QString &reply = longReply();
    const qsizetype deltas = reply.size() / streamDeltaSize;
    const qsizetype tenth = deltas / 10;
    Clock::duration first{};
    Clock::duration last{};
    for (qsizetype index = 0; index < deltas; ++index) {
        const Clock::time_point start = Clock::now();
        if (!chat.streamText(reply.mid(index * streamDeltaSize, streamDeltaSize)))
            return times;
        const Clock::duration spent = Clock::now() - start;
        if (index < tenth)
            first += spent;
        else if (index >= deltas - tenth)
            last += spent;
    }
    const QString streamed = reply.left(deltas * streamDeltaSize);
    const ChatMessage &shown = chat.model->messages().back();
    if (chat.model->rawContent(shown.id) != streamed ||
        shown.text != MessageContent::parsing(streamed, true).text)
        return times;
    times.firstTenth = std::chrono::duration<double>(first).count() / double(tenth);
    times.lastTenth = std::chrono::duration<double>(last).count() / double(tenth);
    times.ok = true;
    return times;
}

void reportTenth(benchmark::State &state, double StreamTimes::*tenth)
{
    ensureApplication();
    for (auto _ : state) {
        const StreamTimes times = streamLongReply();
        if (!times.ok) {
            state.SkipWithError("the reply did not stream");
            return;
        }
        state.SetIterationTime(times.*tenth);
    }
    state.counters["deltas"] = double(longReply().size() / streamDeltaSize);
}

// The two tenths are timed in separate runs, so that the ratio printed at the end compares them.
void BM_ConversationStreamFirstTenth(benchmark::State &state)
{
    reportTenth(state, &StreamTimes::firstTenth);
}
void BM_ConversationStreamLastTenth(benchmark::State &state)
{
    reportTenth(state, &StreamTimes::lastTenth);
}
BENCHMARK(BM_ConversationStreamFirstTenth)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConversationStreamLastTenth)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

// --- The rows over a streaming reply ------------------------------------------------------------

// A frame per KB of reply, the reply in pieces of four characters.
constexpr qsizetype rowsDeltaSize = smallDeltaSize;
constexpr qsizetype rowsFrameEvery = frameEvery;

struct RowsStreamTimes
{
    double firstTenth = 0;
    double lastTenth = 0;
    double perDelta = 0;
    // The rows' own work per frame in the first and the last tenth.
    double frameFirstTenth = 0;
    double frameLastTenth = 0;
    bool ok = false;
};

// A reply of the shape streamed in 4-character deltas into a conversation that shows 1,000
// messages, with the rows over it (a frame per KB) or without them.
RowsStreamTimes streamIntoRows(ReplyShape shape, bool withRows)
{
    using Clock = std::chrono::steady_clock;
    RowsStreamTimes times;
    BenchFrames frames;
    ShownChat chat(1'000);
    if (withRows)
        chat.showRows(&frames);
    if (!chat.isShown() || !chat.startReply())
        return times;
    const QString &reply = shapedReply(shape);
    const qsizetype deltas = reply.size() / rowsDeltaSize;
    const qsizetype tenth = deltas / 10;
    Clock::duration first{};
    Clock::duration last{};
    Clock::duration all{};
    Clock::duration framesFirst{};
    Clock::duration framesLast{};
    qsizetype frameCount = 0;
    for (qsizetype index = 0; index < deltas; ++index) {
        const Clock::time_point start = Clock::now();
        if (!chat.streamText(reply.mid(index * rowsDeltaSize, rowsDeltaSize)))
            return times;
        if ((index + 1) % (rowsFrameEvery / rowsDeltaSize) == 0) {
            const Clock::time_point frame = Clock::now();
            frames.tick();
            const Clock::duration framed = Clock::now() - frame;
            if (index < tenth) {
                framesFirst += framed;
                ++frameCount;
            } else if (index >= deltas - tenth) {
                framesLast += framed;
            }
        }
        const Clock::duration spent = Clock::now() - start;
        all += spent;
        if (index < tenth)
            first += spent;
        else if (index >= deltas - tenth)
            last += spent;
    }
    if (chat.rows) {
        // The rows grown delta by delta are the rows a whole parse gives.
        frames.tick();
        const ui::ConversationRows whole(chat.model->messageList(), std::nullopt, nullptr);
        if (chat.rows->list()->rows() != whole.list()->rows())
            return times;
    }
    times.firstTenth = std::chrono::duration<double>(first).count() / double(tenth);
    times.lastTenth = std::chrono::duration<double>(last).count() / double(tenth);
    times.perDelta = std::chrono::duration<double>(all).count() / double(deltas);
    times.frameFirstTenth = std::chrono::duration<double>(framesFirst).count() /
                            double(std::max<qsizetype>(frameCount, 1));
    times.frameLastTenth = std::chrono::duration<double>(framesLast).count() /
                           double(std::max<qsizetype>(frameCount, 1));
    times.ok = true;
    return times;
}

// Each stream runs once; the benchmarks below report its parts.
const RowsStreamTimes &rowsStreamTimes(ReplyShape shape, bool withRows)
{
    static std::map<std::pair<ReplyShape, bool>, RowsStreamTimes> measured;
    const auto key = std::make_pair(shape, withRows);
    if (!measured.contains(key))
        measured[key] = streamIntoRows(shape, withRows);
    return measured[key];
}

void BM_RowsStream(benchmark::State &state, ReplyShape shape, bool withRows,
                   double RowsStreamTimes::*part)
{
    ensureApplication();
    const RowsStreamTimes &times = rowsStreamTimes(shape, withRows);
    for (auto _ : state) {
        if (!times.ok) {
            state.SkipWithError("the reply did not stream, or its rows differ from a whole parse");
            return;
        }
        state.SetIterationTime(times.*part);
    }
    state.counters["deltas"] = double(shapedReply(shape).size() / rowsDeltaSize);
    if (withRows) {
        state.counters["us/frame first"] = times.frameFirstTenth * 1e6;
        state.counters["us/frame last"] = times.frameLastTenth * 1e6;
    }
}

#define VELMORIX_ROWS_STREAM(name, shape)                                                          \
    BENCHMARK_CAPTURE(BM_RowsStream, name##_first, shape, true, &RowsStreamTimes::firstTenth)      \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_RowsStream, name##_last, shape, true, &RowsStreamTimes::lastTenth)        \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_RowsStream, name##_rows, shape, true, &RowsStreamTimes::perDelta)         \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_RowsStream, name##_bare, shape, false, &RowsStreamTimes::perDelta)        \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond)

VELMORIX_ROWS_STREAM(mixed, ReplyShape::Mixed);
VELMORIX_ROWS_STREAM(code_fence, ReplyShape::CodeFence);
VELMORIX_ROWS_STREAM(paragraph, ReplyShape::Paragraph);

} // namespace
} // namespace velmorix::chat
