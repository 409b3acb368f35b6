#include "core/async/AsyncStream.h"

#include "core/async/CancellationError.h"
#include "core/async/Sleep.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace velmorix {
namespace {

TEST(AsyncStreamTest, FinishAfterBufferedElementsDeliversThemAllThenTheEnd)
{
    auto [stream, writer] = AsyncStream<int>::create();
    writer.yield(1);
    writer.yield(2);
    writer.yield(3);
    writer.finish();
    writer.yield(4); // after the end: ignored

    for (const int expected : {1, 2, 3}) {
        EXPECT_EQ(runToEnd(stream.next({})), expected);
    }
    EXPECT_EQ(runToEnd(stream.next({})), std::nullopt);
    EXPECT_EQ(runToEnd(stream.next({})), std::nullopt);
}

QCoro::Task<> yieldTwoThenFail(StreamWriter<int> writer, std::stop_token stop)
{
    writer.yield(1);
    writer.yield(2);
    co_await sleepFor(0ms, stop);
    throw std::runtime_error("connection lost");
}

TEST(AsyncStreamTest, FailureReachesTheConsumerAfterTheBufferedElements)
{
    auto [failedByWriter, writer] = AsyncStream<int>::create();
    writer.yield(1);
    writer.yield(2);
    writer.fail(std::make_exception_ptr(std::runtime_error("connection lost")));

    struct Case
    {
        const char *name;
        AsyncStream<int> stream;
    };
    Case cases[] = {
        {"writer fails", std::move(failedByWriter)},
        {"started producer throws", AsyncStream<int>::start(&yieldTwoThenFail)},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runToEnd(c.stream.next({})), 1);
        EXPECT_EQ(runToEnd(c.stream.next({})), 2);
        EXPECT_THROW(runToEnd(c.stream.next({})), std::runtime_error);
        EXPECT_EQ(runToEnd(c.stream.next({})), std::nullopt);
    }
}

QCoro::Task<std::vector<int>> collect(AsyncStream<int> stream, std::stop_token stop)
{
    std::vector<int> all;
    while (const auto element = co_await stream.next(stop))
        all.push_back(*element);
    co_return all;
}

TEST(AsyncStreamTest, WaitingConsumerReceivesEachElementAndTheEndOfAStartedProducer)
{
    FakeSleeper sleeper(FakeSleeper::Mode::Hold);
    auto consumer = collect(
        AsyncStream<int>::start([sleep = sleeper.sleeper()](StreamWriter<int> writer,
                                                            std::stop_token stop) -> QCoro::Task<> {
            for (int i = 1; i <= 3; ++i) {
                co_await sleep(1s, stop);
                writer.yield(i);
            }
        }),
        {});
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(runEventsUntil([&sleeper] { return sleeper.heldCount() == 1; }));
        sleeper.release();
    }
    EXPECT_EQ(runToEnd(std::move(consumer)), (std::vector<int>{1, 2, 3}));
}

// What a producer went through, kept outside it.
struct ProducerTrace
{
    bool sawStop = false;
    bool ended = false;
};

// Sets `ended` when the coroutine frame that holds it unwinds.
struct FrameEnd
{
    std::shared_ptr<ProducerTrace> trace;
    ~FrameEnd() { trace->ended = true; }
};

QCoro::Task<> countForever(std::shared_ptr<ProducerTrace> trace, StreamWriter<int> writer,
                           std::stop_token stop)
{
    const FrameEnd frameEnd{trace};
    for (int i = 1;; ++i) {
        writer.yield(i);
        try {
            co_await sleepFor(1h, stop);
        } catch (const CancellationError &) {
            trace->sawStop = true;
            throw;
        }
    }
}

TEST(AsyncStreamTest, DroppingTheConsumerAfterTheFirstElementCancelsTheProducer)
{
    auto trace = std::make_shared<ProducerTrace>();
    {
        auto stream =
            AsyncStream<int>::start([trace](StreamWriter<int> writer, std::stop_token stop) {
                return countForever(trace, std::move(writer), std::move(stop));
            });
        EXPECT_EQ(runToEnd(stream.next({})), 1);
    }
    EXPECT_TRUE(runEventsUntil([&trace] { return trace->ended; }));
    EXPECT_TRUE(trace->sawStop);
}

TEST(AsyncStreamTest, StoppingTheConsumersWaitEndsTheStreamAndTellsTheProducer)
{
    auto [stream, writer] = AsyncStream<int>::create();
    std::stop_source consumer;
    auto waiting = stream.next(consumer.get_token());
    EXPECT_FALSE(writer.stopToken().stop_requested());

    consumer.request_stop();
    EXPECT_THROW(runToEnd(std::move(waiting)), CancellationError);
    EXPECT_TRUE(writer.stopToken().stop_requested());
    writer.yield(1); // nobody listens: a no-op
    EXPECT_THROW(runToEnd(stream.next({})), CancellationError);
}

TEST(AsyncStreamTest, WriterOutlivingTheStreamIsToldToStop)
{
    auto [stream, writer] = AsyncStream<int>::create();
    {
        const auto dropped = std::move(stream);
    }
    EXPECT_TRUE(writer.stopToken().stop_requested());
    writer.yield(1);
    writer.finish();
}

TEST(AsyncStreamTest, LastWriterGoneWithoutFinishingEndsTheStream)
{
    auto [stream, writer] = AsyncStream<int>::create();
    writer.yield(7);
    auto first = stream.next({});
    auto second = stream.next({});
    {
        const auto last = std::move(writer);
    }
    EXPECT_EQ(runToEnd(std::move(first)), 7);
    EXPECT_EQ(runToEnd(std::move(second)), std::nullopt);
}

} // namespace
} // namespace velmorix
