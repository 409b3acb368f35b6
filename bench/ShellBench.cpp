// The window shell's first frame against a bare Qt Quick window started the same way: each
// iteration starts the bare window and then the shell anew under Xvfb (offscreen when Xvfb is
// missing), with folders of their own, and stops each once its first frame is out. The counter
// "ratio" is the shell's time over the bare window's in the same run: the welcome screen's
// target is at most 1.5, the signed-in main window's with 200 chats at most 2.5.
#include "bench/ChildProcess.h"
#include "bench/DisplaySession.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velmorix::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds from exec to the line `marker`; none when it never came.
std::optional<double> timeToFrame(const std::vector<std::string> &arguments, const char *marker)
{
    const auto start = Clock::now();
    ChildProcess child(arguments, displaySession().environment(), 2);
    if (!child.started() || !child.waitFor(marker))
        return std::nullopt;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void shellAgainstBare(benchmark::State &state, const char *mode)
{
    double shellTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        const std::optional<double> bare =
            timeToFrame({VELMORIX_BARE_WINDOW}, "bare window: first frame");
        const std::optional<double> shell =
            timeToFrame({VELMORIX_SHELL_WINDOW, mode}, "shell window: first frame");
        if (!bare || !shell) {
            state.SkipWithError("no first frame");
            break;
        }
        bareTotal += *bare;
        shellTotal += *shell;
        state.SetIterationTime(*shell);
    }
    if (bareTotal > 0) {
        state.counters["bare_ms"] = 1000 * bareTotal / double(state.iterations());
        state.counters["ratio"] = shellTotal / bareTotal;
    }
}

void BM_ShellWelcomeFirstFrame(benchmark::State &state)
{
    shellAgainstBare(state, "welcome");
}
BENCHMARK(BM_ShellWelcomeFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_ShellMainWith200ChatsFirstFrame(benchmark::State &state)
{
    shellAgainstBare(state, "main");
}
BENCHMARK(BM_ShellMainWith200ChatsFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

} // namespace
} // namespace velmorix::bench
