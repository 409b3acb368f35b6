// The chat pane drawn: a long reply streamed into it, a long chat opened in it and scrolled
// through, each against a short one. A frame is what the frame scheduler releases plus the
// window's polish, sync and render (PaneWindow).
#include "bench/BenchApplication.h"
#include "bench/ConversationFixtures.h"
#include "bench/PaneWindow.h"
#include "chat/conversation/ConversationModel.h"
#include "chat/turn/TurnEvent.h"
#include "chat/turn/TurnFrame.h"
#include "ui/conversation/ConversationRowList.h"
#include "ui/conversation/ConversationRows.h"

#include <QtCore/QString>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_KitPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ConversationPlugin)

using namespace Qt::StringLiterals;

namespace velmorix::bench {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// --- A reply streamed into the pane ---------------------------------------------------------

struct PaneStreamTimes
{
    // Mean frame time in the first and the last tenth of the reply.
    double firstTenth = 0;
    double lastTenth = 0;
    double frames = 0;
    bool ok = false;
};

// The reply of the shape in 4-character deltas into the model, its rows and the pane over 1,000
// earlier messages, a frame per KB; the pane follows the end meanwhile.
PaneStreamTimes streamIntoPane(ReplyShape shape)
{
    PaneStreamTimes times;
    BenchFrames frames;
    ShownChat chat(1'000);
    chat.showRows(&frames);
    PaneWindow pane;
    if (!chat.isShown() || !pane.isReady())
        return times;
    pane.setRows(chat.rows->list());
    pane.settle();
    if (!chat.startReply())
        return times;

    const QString &reply = shapedReply(shape);
    const qsizetype deltas = reply.size() / smallDeltaSize;
    const qsizetype tenth = deltas / 10;
    const qsizetype deltasPerFrame = frameEvery / smallDeltaSize;
    Clock::duration first{};
    Clock::duration last{};
    qsizetype firstFrames = 0;
    qsizetype lastFrames = 0;
    for (qsizetype index = 0; index < deltas; ++index) {
        if (!chat.streamText(reply.mid(index * smallDeltaSize, smallDeltaSize)))
            return times;
        if ((index + 1) % deltasPerFrame != 0)
            continue;
        const Clock::time_point start = Clock::now();
        frames.tick();
        pane.render();
        const Clock::duration spent = Clock::now() - start;
        if (index < tenth) {
            first += spent;
            ++firstFrames;
        } else if (index >= deltas - tenth) {
            last += spent;
            ++lastFrames;
        }
    }
    frames.tick();
    pane.settle();
    if (!pane.drewSomething() || !pane.following() || !pane.atEnd() || firstFrames == 0 ||
        lastFrames == 0)
        return times;
    times.firstTenth = seconds(first) / double(firstFrames);
    times.lastTenth = seconds(last) / double(lastFrames);
    times.frames = double(deltas / deltasPerFrame);
    times.ok = true;
    return times;
}

// Each stream runs once; the benchmarks below report its tenths.
const PaneStreamTimes &paneStreamTimes(ReplyShape shape)
{
    static std::map<ReplyShape, PaneStreamTimes> measured;
    if (!measured.contains(shape))
        measured[shape] = streamIntoPane(shape);
    return measured[shape];
}

void BM_PaneStream(benchmark::State &state, ReplyShape shape, double PaneStreamTimes::*tenth)
{
    ensureApplication();
    const PaneStreamTimes &times = paneStreamTimes(shape);
    for (auto _ : state) {
        if (!times.ok) {
            state.SkipWithError("the reply did not stream, or the pane did not follow its end");
            return;
        }
        state.SetIterationTime(times.*tenth);
    }
    state.counters["frames"] = times.frames;
}

#define VELMORIX_PANE_STREAM(name, shape)                                                          \
    BENCHMARK_CAPTURE(BM_PaneStream, name##_first, shape, &PaneStreamTimes::firstTenth)            \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_PaneStream, name##_last, shape, &PaneStreamTimes::lastTenth)              \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond)

VELMORIX_PANE_STREAM(mixed, ReplyShape::Mixed);
VELMORIX_PANE_STREAM(code_fence, ReplyShape::CodeFence);
VELMORIX_PANE_STREAM(paragraph, ReplyShape::Paragraph);

// --- A chat opened in the pane ----------------------------------------------------------------

// The pane shows a chat of one message; its rows are then set to those of a chat of
// `state.range(0)` messages, and the time to the first frame that shows the chat's end is taken.
// The pane stays in its message state throughout, so that the frame draws the new rows rather
// than the start of a fade.
void BM_PaneOpen(benchmark::State &state)
{
    ensureApplication();
    const int count = int(state.range(0));
    ShownChat before(1);
    ShownChat chat(count);
    before.showRows(nullptr);
    chat.showRows(nullptr);
    if (!before.isShown() || !chat.isShown()) {
        state.SkipWithError("the chats did not load");
        return;
    }
    // A frame that does not show the end yet is followed by more, up to this many.
    constexpr int maxFrames = 5;
    int frames = 0;
    int made = 0;
    int needed = 0;
    for (auto _ : state) {
        // A pane of its own each time, so that no delegate is left over from the last run.
        state.PauseTiming();
        PaneWindow pane;
        if (!pane.isReady()) {
            state.SkipWithError("the pane was not made");
            return;
        }
        pane.setRows(before.rows->list());
        pane.settle();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        pane.setRows(chat.rows->list());
        frames = 0;
        do {
            pane.render();
            ++frames;
        } while (!pane.atEnd() && frames < maxFrames);
        state.SetIterationTime(seconds(Clock::now() - start));
        state.PauseTiming();
        made = std::max(made, pane.delegatesMade());
        needed = std::max(needed, pane.rowsInViewAndCache());
        if (!pane.drewSomething() || !pane.atEnd()) {
            const std::string where = pane.where();
            state.SkipWithError(("the pane did not open at the end of the chat: " + where).c_str());
            return;
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["delegates made"] = made;
    state.counters["rows in view+cache"] = needed;
}
BENCHMARK(BM_PaneOpen)
    ->Arg(20)
    ->Arg(1'000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// --- A chat scrolled through ------------------------------------------------------------------

// From the end of a chat of `state.range(0)` messages to its top by steps of the view's height,
// a frame each: the mean time of a frame, the move included.
void BM_PaneScroll(benchmark::State &state)
{
    ensureApplication();
    const int count = int(state.range(0));
    ShownChat chat(count);
    chat.showRows(nullptr);
    PaneWindow pane;
    if (!chat.isShown() || !pane.isReady()) {
        state.SkipWithError("the chat or the pane was not made");
        return;
    }
    pane.setRows(chat.rows->list());
    QQuickItem &list = pane.list();
    // Far more than a chat of this length takes: the list's estimate of its height moves as
    // rows are made, but it must reach the top.
    const int maxSteps = 20 * count;
    double frames = 0;
    for (auto _ : state) {
        pane.settle();
        if (!pane.atEnd()) {
            state.SkipWithError("the pane did not open at the end of the chat");
            return;
        }
        Clock::duration spent{};
        int steps = 0;
        for (; list.property("contentY").toDouble() > pane.top() + 0.5 && steps < maxSteps;
             ++steps) {
            const double to =
                std::max(pane.top(), list.property("contentY").toDouble() - list.height());
            const Clock::time_point start = Clock::now();
            list.setProperty("contentY", to);
            pane.render();
            spent += Clock::now() - start;
        }
        if (steps == 0 || steps == maxSteps || !pane.drewSomething()) {
            state.SkipWithError("the list did not reach its top");
            return;
        }
        state.SetIterationTime(seconds(spent) / steps);
        frames = steps;
        // Back to the end for the next run.
        for (int tries = 0; tries < 10 && !pane.atEnd(); ++tries) {
            list.setProperty("contentY", list.property("originY").toDouble() +
                                             list.property("contentHeight").toDouble() +
                                             list.property("bottomMargin").toDouble() -
                                             list.height());
            pane.render();
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_PaneScroll)
    ->Arg(50)
    ->Arg(1'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmorix::bench
