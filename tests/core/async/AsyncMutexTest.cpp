#include "core/async/AsyncMutex.h"

#include "core/async/CancellationError.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

QCoro::Task<> holdAcrossAwaits(AsyncMutex &mutex, QObject *context, QStringList &log, QString name)
{
    const auto held = co_await mutex.lock({});
    log.append(name + u" in"_s);
    co_await NextTurn{context};
    co_await NextTurn{context};
    log.append(name + u" out"_s);
}

TEST(AsyncMutexTest, HoldersFollowOneAnotherInTheOrderTheyAsked)
{
    AsyncMutex mutex;
    QObject context;
    QStringList log;
    auto first = holdAcrossAwaits(mutex, &context, log, u"a"_s);
    auto second = holdAcrossAwaits(mutex, &context, log, u"b"_s);
    auto third = holdAcrossAwaits(mutex, &context, log, u"c"_s);
    runToEnd(std::move(third));
    runToEnd(std::move(first));
    runToEnd(std::move(second));

    EXPECT_EQ(log,
              (QStringList{u"a in"_s, u"a out"_s, u"b in"_s, u"b out"_s, u"c in"_s, u"c out"_s}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutexTest, AFreeLockIsTakenWithoutWaiting)
{
    AsyncMutex mutex;
    auto lock = mutex.lock({});
    EXPECT_TRUE(lock.isReady());
    EXPECT_TRUE(mutex.isLocked());
    {
        auto held = runToEnd(std::move(lock));
        EXPECT_TRUE(held.ownsLock());
    }
    EXPECT_FALSE(mutex.isLocked());
}

QCoro::Task<> takeAndLog(AsyncMutex &mutex, QStringList &log)
{
    const auto held = co_await mutex.lock({});
    log.append(u"next holder"_s);
}

TEST(AsyncMutexTest, ReleasingDoesNotRunTheNextHolderInsideTheRelease)
{
    AsyncMutex mutex;
    QStringList log;
    auto held = runToEnd(mutex.lock({}));
    auto waiter = takeAndLog(mutex, log);

    held.release();
    log.append(u"after release"_s);
    // Handed over, not free: nobody can take it before the waiter runs.
    EXPECT_TRUE(mutex.isLocked());
    runToEnd(std::move(waiter));

    EXPECT_EQ(log, (QStringList{u"after release"_s, u"next holder"_s}));
}

QCoro::Task<> failWhileHolding(AsyncMutex &mutex)
{
    const auto held = co_await mutex.lock({});
    throw std::runtime_error("failed");
}

TEST(AsyncMutexTest, AHolderThatFailsLetsTheLockGo)
{
    AsyncMutex mutex;
    EXPECT_THROW(runToEnd(failWhileHolding(mutex)), std::runtime_error);
    EXPECT_FALSE(mutex.isLocked());
    EXPECT_TRUE(runToEnd(mutex.lock({})).ownsLock());
}

QCoro::Task<> takeAndLogUnder(AsyncMutex &mutex, QStringList &log, QString name,
                              std::stop_token stop)
{
    const auto held = co_await mutex.lock(std::move(stop));
    log.append(name);
}

TEST(AsyncMutexTest, AWaiterThatGivesUpLeavesTheQueueAndTheOthersKeepTheirOrder)
{
    AsyncMutex mutex;
    QStringList log;
    auto held = runToEnd(mutex.lock({}));
    std::stop_source firstStop;
    auto first = takeAndLogUnder(mutex, log, u"a"_s, firstStop.get_token());
    auto second = takeAndLogUnder(mutex, log, u"b"_s, {});
    auto third = takeAndLogUnder(mutex, log, u"c"_s, {});

    firstStop.request_stop();
    EXPECT_THROW(runToEnd(std::move(first)), CancellationError);
    EXPECT_TRUE(mutex.isLocked());
    held.release();
    runToEnd(std::move(third));
    runToEnd(std::move(second));

    EXPECT_EQ(log, (QStringList{u"b"_s, u"c"_s}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutexTest, AWaiterStoppedAsTheLockReachesItPassesItOn)
{
    AsyncMutex mutex;
    QStringList log;
    auto held = runToEnd(mutex.lock({}));
    std::stop_source firstStop;
    auto first = takeAndLogUnder(mutex, log, u"a"_s, firstStop.get_token());
    auto second = takeAndLogUnder(mutex, log, u"b"_s, {});

    // Handed to the first waiter, which gives up before it runs.
    held.release();
    firstStop.request_stop();
    EXPECT_THROW(runToEnd(std::move(first)), CancellationError);
    runToEnd(std::move(second));

    EXPECT_EQ(log, QStringList{u"b"_s});
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutexTest, AStoppedCallerDoesNotTakeAFreeLock)
{
    AsyncMutex mutex;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(runToEnd(mutex.lock(stop.get_token())), CancellationError);
    EXPECT_FALSE(mutex.isLocked());
}

} // namespace
} // namespace velmorix
