#pragma once

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <QCoro/QCoroTask>
#include <QtCore/QtGlobal>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace velmorix {

template <typename T>
class AsyncStream;

namespace detail {

template <typename T>
struct StreamChannel
{
    std::deque<T> buffer;
    bool ended = false;
    std::exception_ptr failure;
    bool consumerGone = false;
    std::stop_source consumerStop;
    Suspension *waiting = nullptr;

    void push(T value)
    {
        if (ended || consumerGone)
            return;
        buffer.push_back(std::move(value));
        wakeConsumer();
    }

    void end(std::exception_ptr error)
    {
        if (ended || consumerGone)
            return;
        ended = true;
        failure = std::move(error);
        wakeConsumer();
    }

    void dropConsumer()
    {
        consumerGone = true;
        buffer.clear();
        // Runs the producer's stop callbacks here, on the consumer's thread.
        consumerStop.request_stop();
        wakeConsumer();
    }

    void wakeConsumer()
    {
        if (waiting)
            waiting->wake();
    }
};

// The producer side as a whole: when its last writer goes without finishing, the stream ends,
// like a pipe whose writer closed, so a consumer never waits for a producer that is gone.
template <typename T>
struct StreamProducer
{
    // Spelt out: clang 14 has no parenthesised aggregate initialisation for make_shared.
    explicit StreamProducer(std::shared_ptr<StreamChannel<T>> c) : channel(std::move(c)) {}
    StreamProducer(const StreamProducer &) = delete;
    StreamProducer &operator=(const StreamProducer &) = delete;
    ~StreamProducer() { channel->end(nullptr); }

    std::shared_ptr<StreamChannel<T>> channel;
};

} // namespace detail

// The producer's side of an AsyncStream. Copies share one producer; all of it is used on the
// consumer's thread. Once the consumer has gone, every call is a silent no-op.
template <typename T>
class StreamWriter final
{
public:
    void yield(T value) const { m_producer->channel->push(std::move(value)); }
    // The consumer receives the elements buffered so far, then the end.
    void finish() const { m_producer->channel->end(nullptr); }
    // The consumer receives the elements buffered so far, then `error` is thrown at it.
    void fail(std::exception_ptr error) const
    {
        if (!error)
            error = std::make_exception_ptr(std::invalid_argument("stream failed without error"));
        m_producer->channel->end(std::move(error));
    }
    // Requested when the consumer stops waiting or drops the stream.
    std::stop_token stopToken() const { return m_producer->channel->consumerStop.get_token(); }

private:
    friend class AsyncStream<T>;

    explicit StreamWriter(std::shared_ptr<detail::StreamProducer<T>> producer)
        : m_producer(std::move(producer))
    {}

    std::shared_ptr<detail::StreamProducer<T>> m_producer;
};

// What AsyncStream::start() runs: a callable that starts the producer's coroutine.
template <typename Producer, typename T>
concept StreamProducerBody =
    std::is_invocable_r_v<QCoro::Task<>, Producer &, StreamWriter<T>, std::stop_token>;

// A channel of elements from one producer to one consumer on the same thread, with an unbounded
// buffer. The consumer awaits next(); when its wait is cancelled, or it drops the stream, the
// producer's stop token is requested and a producer started here is cancelled.
template <typename T>
class AsyncStream final
{
public:
    // For a producer driven by callbacks or signals.
    static std::pair<AsyncStream, StreamWriter<T>> create()
    {
        auto channel = std::make_shared<detail::StreamChannel<T>>();
        auto producer = std::make_shared<detail::StreamProducer<T>>(channel);
        return {AsyncStream(std::move(channel)), StreamWriter<T>(std::move(producer))};
    }

    // Runs `producer(writer, stop)` at once, up to its first suspension, with `stop` requested
    // when the consumer goes. When the producer's coroutine ends the stream finishes; an error
    // escaping it fails the stream. The producer object lives until its coroutine has ended.
    template <StreamProducerBody<T> Producer>
    [[nodiscard]] static AsyncStream start(Producer producer)
    {
        auto [stream, writer] = create();
        produce(std::move(writer), std::move(producer));
        return std::move(stream);
    }

    AsyncStream(AsyncStream &&other) noexcept = default;
    // Drops the stream this one held.
    AsyncStream &operator=(AsyncStream &&other) noexcept
    {
        if (this != &other) {
            drop();
            m_channel = std::move(other.m_channel);
        }
        return *this;
    }
    AsyncStream(const AsyncStream &) = delete;
    AsyncStream &operator=(const AsyncStream &) = delete;
    ~AsyncStream() { drop(); }

    // The next element, or nullopt once the stream has finished (and after a failure was thrown).
    // Throws the producer's failure after the elements buffered before it, and CancellationError
    // once `stop` is requested, which also ends the stream. One next() at a time.
    QCoro::Task<std::optional<T>> next(std::stop_token stop) { return receive(m_channel, stop); }

private:
    using Channel = detail::StreamChannel<T>;

    explicit AsyncStream(std::shared_ptr<Channel> channel) : m_channel(std::move(channel)) {}

    void drop()
    {
        if (m_channel)
            m_channel->dropConsumer();
    }

    // Not a member coroutine: the stream may be moved while its consumer waits.
    static QCoro::Task<std::optional<T>> receive(std::shared_ptr<Channel> channel,
                                                 std::stop_token stop)
    {
        if (!channel)
            co_return std::nullopt;
        Q_ASSERT(channel->waiting == nullptr);
        if (stop.stop_requested())
            channel->dropConsumer();
        while (channel->buffer.empty() && !channel->ended && !channel->consumerGone) {
            Suspension suspension(stop);
            channel->waiting = &suspension;
            try {
                co_await suspension;
            } catch (const CancellationError &) {
                channel->waiting = nullptr;
                channel->dropConsumer();
                throw;
            }
            channel->waiting = nullptr;
        }
        if (channel->consumerGone)
            throw CancellationError();
        if (!channel->buffer.empty()) {
            std::optional<T> value(std::move(channel->buffer.front()));
            channel->buffer.pop_front();
            co_return value;
        }
        if (channel->failure)
            std::rethrow_exception(std::exchange(channel->failure, nullptr));
        co_return std::nullopt;
    }

    // The producer is a parameter, so it lives in this coroutine's frame until it has ended.
    template <StreamProducerBody<T> Producer>
    static QCoro::Task<> produce(StreamWriter<T> writer, Producer producer)
    {
        try {
            co_await std::invoke(producer, writer, writer.stopToken());
        } catch (...) {
            // The producer's error is the consumer's; once the consumer is gone it is moot.
            writer.fail(std::current_exception());
        }
        writer.finish();
    }

    std::shared_ptr<Channel> m_channel;
};

} // namespace velmorix
