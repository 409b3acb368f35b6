#include "bench/BenchApplication.h"
#include "local/exec/RunningCommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

// One run of /bin/true through the command runner in full mode (the launcher, its sweep, the
// worker thread, bounded capture, the hand-over to the event loop) against a bare posix_spawn
// and waitpid of the same program.
namespace velmorix {
namespace {

QCoro::Task<> runOnce(local::CommandSpec spec, std::shared_ptr<bool> done)
{
    co_await local::RunningCommand::run(std::move(spec), local::RunningCommand::OnStart(), {});
    *done = true;
}

void BM_CommandRunnerTrue(benchmark::State &state)
{
    bench::ensureApplication();
    local::CommandSpec spec;
    spec.executable = QStringLiteral("/bin/true");
    spec.workingDirectory = QDir::tempPath();
    spec.timeout = 30;
    spec.outputLimit = 200000;
    spec.launcher = QString::fromUtf8(VELMORIX_SANDBOX_LAUNCHER);
    for (auto _ : state) {
        auto done = std::make_shared<bool>(false);
        runOnce(spec, done);
        while (!*done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_CommandRunnerTrue)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_PosixSpawnTrue(benchmark::State &state)
{
    char program[] = "/bin/true";
    char *arguments[] = {program, nullptr};
    char *environment[] = {nullptr};
    for (auto _ : state) {
        pid_t child = -1;
        if (::posix_spawn(&child, program, nullptr, nullptr, arguments, environment) != 0) {
            state.SkipWithError("posix_spawn failed");
            return;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}
BENCHMARK(BM_PosixSpawnTrue)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmorix
