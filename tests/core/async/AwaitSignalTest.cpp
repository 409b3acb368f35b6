#include "core/async/AwaitSignal.h"

#include "core/async/CancellationError.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stop_token>

using namespace std::chrono_literals;

namespace velmorix {
namespace {

TEST(AwaitSignalTest, TellsWhetherTheSignalCameBeforeTheTimeoutOrTheSendersEnd)
{
    {
        QTimer sender;
        sender.setSingleShot(true);
        sender.start(0ms);
        EXPECT_TRUE(runToEnd(awaitSignal(&sender, &QTimer::timeout, {}, 1h)));
    }
    {
        QTimer silent;
        EXPECT_FALSE(runToEnd(awaitSignal(&silent, &QTimer::timeout, {}, 0ms)));
    }
    {
        auto *doomed = new QTimer;
        QObject killer;
        QTimer::singleShot(0ms, &killer, [doomed] { delete doomed; });
        EXPECT_FALSE(runToEnd(awaitSignal(doomed, &QTimer::timeout, {})));
    }
}

TEST(AwaitSignalTest, StopEndsTheWaitWithCancellation)
{
    QTimer silent;
    std::stop_source source;
    auto waiting = awaitSignal(&silent, &QTimer::timeout, source.get_token());
    EXPECT_FALSE(waiting.isReady());
    source.request_stop();
    EXPECT_THROW(runToEnd(std::move(waiting)), CancellationError);
}

} // namespace
} // namespace velmorix
