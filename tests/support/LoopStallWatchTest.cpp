#include "tests/support/CoroutineTesting.h"

#include <QCoro/QCoroTimer>
#include <QtCore/QThread>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace velmorix {
namespace {

// Small bounds keep these tests short; the real bound is longestLoopStall.
constexpr std::chrono::milliseconds stallLimit = 300ms;
constexpr unsigned long blockingMs = 900;

QCoro::Task<int> blocksBetweenAwaits(QObject *context)
{
    co_await NextTurn{context};
    QThread::msleep(blockingMs);
    co_await NextTurn{context};
    co_return 1;
}

QCoro::Task<int> blocksInItsLastStep(QObject *context)
{
    co_await NextTurn{context};
    QThread::msleep(blockingMs);
    co_return 2;
}

QCoro::Task<int> awaitsTimers()
{
    // Longer in all than the bound, yet the loop turns throughout.
    for (int round = 0; round < 3; ++round)
        co_await QCoro::sleepFor(stallLimit / 2);
    co_return 3;
}

TEST(LoopStallCheck, ATaskThatBlocksTheThreadFailsTheTest)
{
    QObject context;
    const std::pair<const char *, std::function<QCoro::Task<int>()>> cases[] = {
        {"between awaits", [&context] { return blocksBetweenAwaits(&context); }},
        {"in its last step", [&context] { return blocksInItsLastStep(&context); }},
    };
    for (const auto &[name, task] : cases) {
        SCOPED_TRACE(name);
        int result = 0;
        EXPECT_NONFATAL_FAILURE(result = runToEnd(task(), eventLoopLimit, stallLimit),
                                "held the event loop");
        // The check reports; the task still runs to its end.
        EXPECT_NE(result, 0);
    }
}

TEST(LoopStallCheck, ABlockingCallWhileWaitingForAConditionFailsTheTest)
{
    bool done = false;
    QTimer::singleShot(10ms, [&done] {
        QThread::msleep(blockingMs);
        done = true;
    });
    EXPECT_NONFATAL_FAILURE(runEventsUntil([&done] { return done; }, eventLoopLimit, stallLimit),
                            "held the event loop");
}

TEST(LoopStallCheck, ATaskThatAwaitsTimersPasses)
{
    EXPECT_EQ(runToEnd(awaitsTimers(), eventLoopLimit, stallLimit), 3);

    bool done = false;
    QTimer::singleShot(stallLimit * 2, [&done] { done = true; });
    EXPECT_TRUE(runEventsUntil([&done] { return done; }, eventLoopLimit, stallLimit));
}

} // namespace
} // namespace velmorix
