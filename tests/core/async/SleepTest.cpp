#include "core/async/Sleep.h"

#include "core/async/CancellationError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace velmorix {
namespace {

TEST(SleepTest, EndsAfterTheDelayEvenWhenItIsNoneOrNegative)
{
    for (const auto delay : {1ms, 0ms, -5ms}) {
        SCOPED_TRACE(delay.count());
        EXPECT_NO_THROW(runToEnd(sleepFor(delay, {})));
    }
}

TEST(SleepTest, StopRequestedBeforeThrowsWithoutWaiting)
{
    std::stop_source source;
    source.request_stop();
    auto sleep = sleepFor(1h, source.get_token());
    EXPECT_TRUE(sleep.isReady());
    EXPECT_THROW(runToEnd(std::move(sleep)), CancellationError);
}

QCoro::Task<QThread *> threadThatSawTheCancellation(std::stop_token stop)
{
    try {
        co_await sleepFor(1h, stop);
    } catch (const CancellationError &) {
        co_return QThread::currentThread();
    }
    co_return nullptr;
}

TEST(SleepTest, StopFromAnotherThreadEndsTheSleepOnItsOwnThread)
{
    std::stop_source source;
    auto sleeping = threadThatSawTheCancellation(source.get_token());
    std::thread([&source] { source.request_stop(); }).join();
    EXPECT_EQ(runToEnd(std::move(sleeping)), QThread::currentThread());
}

QCoro::Task<int> retryTenTimes(Sleeper sleep, std::stop_token stop)
{
    int attempts = 0;
    auto delay = 1s;
    for (; attempts < 10; ++attempts) {
        co_await sleep(delay, stop);
        delay *= 2;
    }
    co_return attempts;
}

TEST(SleepTest, FakeSleeperDrivesDoublingRetriesInstantly)
{
    FakeSleeper fake;
    auto retries = retryTenTimes(fake.sleeper(), {});
    EXPECT_TRUE(retries.isReady()) << "no event-loop turn may be needed";
    EXPECT_EQ(runToEnd(std::move(retries)), 10);
    const std::vector<std::chrono::milliseconds> expected = {1s,  2s,  4s,   8s,   16s,
                                                             32s, 64s, 128s, 256s, 512s};
    EXPECT_EQ(fake.requested(), expected);
}

TEST(SleepTest, HeldFakeSleepEndsOnReleaseOrOnStop)
{
    FakeSleeper fake(FakeSleeper::Mode::Hold);
    std::stop_source source;
    auto stopped = fake.sleeper()(5s, source.get_token());
    auto released = fake.sleeper()(7s, {});
    EXPECT_EQ(fake.heldCount(), 2u);

    source.request_stop();
    EXPECT_THROW(runToEnd(std::move(stopped)), CancellationError);
    EXPECT_EQ(fake.heldCount(), 1u);
    EXPECT_FALSE(released.isReady());

    fake.release();
    EXPECT_NO_THROW(runToEnd(std::move(released)));
    EXPECT_EQ(fake.requested(), (std::vector<std::chrono::milliseconds>{5s, 7s}));
}

} // namespace
} // namespace velmorix
