// The resident memory of the main window with a long chat open after a long reply streamed into
// it, against the bare Qt Quick window: each iteration starts the bare window and reads its
// memory once its first frame is out, then starts velmorix_bench_chat_window (the root view
// signed in, the 1,000-message chat open, a 1 MB reply streamed into it and ended) and reads
// its memory once it says so. Both run under the same Xvfb with folders of their own. The time
// is the chat window's, from exec to the end of the reply; the counter "ratio" is its resident
// memory over the bare window's (target: at most 2.5).
#include "bench/ChildProcess.h"
#include "bench/DisplaySession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace velmorix::bench {
namespace {

using Clock = std::chrono::steady_clock;

void BM_ChatWindowResident(benchmark::State &state)
{
    long bareKilobytes = 0;
    long chatKilobytes = 0;
    for (auto _ : state) {
        {
            ChildProcess bare({VELMORIX_BARE_WINDOW}, displaySession().environment(), 2);
            if (!bare.started() || !bare.waitFor("bare window: first frame")) {
                state.SkipWithError("the bare window drew no frame");
                return;
            }
            bareKilobytes = bare.residentKilobytes();
        }
        const auto start = Clock::now();
        ChildProcess chat({VELMORIX_CHAT_WINDOW}, displaySession().environment(), 2);
        if (!chat.started() || !chat.waitFor("chat window: streamed", std::chrono::seconds(120))) {
            state.SkipWithError(
                ("the chat window did not stream its reply: " + chat.read()).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        chatKilobytes = chat.residentKilobytes();
    }
    state.counters["rss_kB"] = double(chatKilobytes);
    state.counters["bare_rss_kB"] = double(bareKilobytes);
    if (bareKilobytes > 0)
        state.counters["ratio"] = double(chatKilobytes) / double(bareKilobytes);
}
BENCHMARK(BM_ChatWindowResident)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// What a long chat costs: the resident memory of the signed-in window with a chat of 0, 100 and
// 1,000 stored messages open (no reply), each in a process of its own, the least of three runs
// each. The counter "ratio" is what 1,000 messages add over the empty chat against what 100 add
// (target: at most 2).
void BM_ChatSizeResident(benchmark::State &state)
{
    const int sizes[] = {0, 100, 1'000};
    long least[3] = {0, 0, 0};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 3; ++i) {
            ChildProcess chat({VELMORIX_CHAT_WINDOW, std::to_string(sizes[i]), "--no-reply"},
                              displaySession().environment(), 2);
            if (!chat.started() || !chat.waitFor("chat window: shown", std::chrono::seconds(60))) {
                state.SkipWithError(
                    ("the chat window did not show its chat: " + chat.read()).c_str());
                return;
            }
            const long kilobytes = chat.residentKilobytes();
            least[i] = least[i] == 0 ? kilobytes : std::min(least[i], kilobytes);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["empty_rss_kB"] = double(least[0]);
    state.counters["added_100_kB"] = double(least[1] - least[0]);
    state.counters["added_1000_kB"] = double(least[2] - least[0]);
    if (least[1] > least[0])
        state.counters["ratio"] = double(least[2] - least[0]) / double(least[1] - least[0]);
}
BENCHMARK(BM_ChatSizeResident)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace velmorix::bench
