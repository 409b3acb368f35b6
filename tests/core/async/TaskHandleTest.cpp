#include "core/async/TaskHandle.h"

#include "core/async/CancellationError.h"
#include "core/async/Sleep.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace velmorix {
namespace {

TEST(TaskHandleTest, CancelDuringSleepEndsTheTaskSilently)
{
    bool sleptToTheEnd = false;
    TaskHandle handle = TaskHandle::start([&sleptToTheEnd](std::stop_token stop) -> QCoro::Task<> {
        co_await sleepFor(1h, stop);
        sleptToTheEnd = true;
    });
    ASSERT_TRUE(handle.isRunning());

    handle.cancel();
    // The body unwinds from the event loop, never inside cancel().
    EXPECT_TRUE(handle.isRunning());
    EXPECT_NO_THROW(runToEnd(handle.finished({})));
    EXPECT_FALSE(sleptToTheEnd);
    EXPECT_FALSE(handle.isRunning());
}

// Marks, from outside the body, when the body's captures are destroyed.
struct CaptureSentinel
{
    std::shared_ptr<bool> destroyed;

    explicit CaptureSentinel(std::shared_ptr<bool> flag) : destroyed(std::move(flag)) {}
    CaptureSentinel(CaptureSentinel &&) noexcept = default;
    ~CaptureSentinel()
    {
        if (destroyed)
            *destroyed = true;
    }
};

TEST(TaskHandleTest, DestroyingTheHandleCancelsAndKeepsTheCapturesUntilTheBodyHasEnded)
{
    auto capturesDestroyed = std::make_shared<bool>(false);
    bool cancelled = false;
    auto handle =
        std::make_optional(TaskHandle::start([sentinel = CaptureSentinel(capturesDestroyed),
                                              &cancelled](std::stop_token stop) -> QCoro::Task<> {
            try {
                co_await sleepFor(1h, stop);
            } catch (const CancellationError &) {
                cancelled = true;
                throw;
            }
        }));
    EXPECT_FALSE(*capturesDestroyed) << "the lambda object must outlive its suspended coroutine";

    auto end = handle->finished({});
    handle.reset();
    EXPECT_FALSE(*capturesDestroyed) << "the body has not unwound yet";

    EXPECT_NO_THROW(runToEnd(std::move(end)));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(*capturesDestroyed);
}

QCoro::Task<> endAfterAnAwait(std::stop_token stop)
{
    co_await sleepFor(0ms, stop);
}

QCoro::Task<> cancelAtOnce(std::stop_token)
{
    throw CancellationError();
    co_return;
}

QCoro::Task<> failAtOnce(std::stop_token)
{
    throw std::runtime_error("failed at once");
    co_return;
}

QCoro::Task<> failAfterAnAwait(std::stop_token stop)
{
    co_await sleepFor(0ms, stop);
    throw std::runtime_error("failed later");
}

// Not a coroutine: it throws before any task exists.
QCoro::Task<> throwBeforeStarting(std::stop_token)
{
    throw std::runtime_error("no task");
}

TEST(TaskHandleTest, KeepsAnEscapedErrorForTheAwaiterAndSwallowsCancellation)
{
    struct Case
    {
        const char *name;
        QCoro::Task<> (*body)(std::stop_token);
        bool fails;
    };
    const std::vector<Case> cases = {
        {"ends after an await", &endAfterAnAwait, false},
        {"cancels itself at once", &cancelAtOnce, false},
        {"fails at once", &failAtOnce, true},
        {"fails after an await", &failAfterAnAwait, true},
        {"throws before starting", &throwBeforeStarting, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskHandle handle = TaskHandle::start(c.body);
        if (c.fails) {
            EXPECT_THROW(runToEnd(handle.finished({})), std::runtime_error);
        } else {
            EXPECT_NO_THROW(runToEnd(handle.finished({})));
        }
        EXPECT_FALSE(handle.isRunning());
    }
}

TEST(TaskHandleTest, StoppingTheAwaiterLeavesTheTaskRunning)
{
    FakeSleeper sleeper(FakeSleeper::Mode::Hold);
    TaskHandle handle = TaskHandle::start(
        [sleep = sleeper.sleeper()](std::stop_token stop) { return sleep(1s, stop); });
    std::stop_source awaiter;
    auto waiting = handle.finished(awaiter.get_token());

    awaiter.request_stop();
    EXPECT_THROW(runToEnd(std::move(waiting)), CancellationError);
    EXPECT_TRUE(handle.isRunning());

    sleeper.release();
    EXPECT_NO_THROW(runToEnd(handle.finished({})));
}

TEST(TaskHandleTest, MovingKeepsTheTaskAndAssigningOverItCancelsIt)
{
    FakeSleeper sleeper(FakeSleeper::Mode::Hold);
    const auto sleepLong = [sleep = sleeper.sleeper()](std::stop_token stop) {
        return sleep(1h, stop);
    };
    TaskHandle first = TaskHandle::start(sleepLong);
    auto firstEnd = first.finished({});

    TaskHandle moved = std::move(first);
    EXPECT_TRUE(moved.isRunning());
    EXPECT_FALSE(first.isRunning()); // NOLINT(bugprone-use-after-move): moved-from is empty

    moved = TaskHandle::start(sleepLong);
    EXPECT_NO_THROW(runToEnd(std::move(firstEnd))); // a held sleep ends only by cancellation
    EXPECT_TRUE(moved.isRunning());
    EXPECT_EQ(sleeper.heldCount(), 1u);
}

} // namespace
} // namespace velmorix
