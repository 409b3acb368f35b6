#pragma once

#include "chat/voice/DictationServicing.h"
#include "chat/voice/SpeechSocket.h"
#include "chat/voice/SpeechSocketClosed.h"
#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"
#include "tests/chat/voice/Launched.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

// Scripted stand-ins for the dictation service and its socket, for the model's own logic.

namespace velmorix::chat {
// Private to each test file.
namespace {

// A socket whose events and end the test writes; it keeps what was sent.
class FakeSocket final : public SpeechSocket
{
public:
    FakeSocket() : FakeSocket(AsyncStream<SpeechSocketEvent>::create()) {}

    AsyncStream<SpeechSocketEvent> &events() override { return m_events; }
    QCoro::Task<> send(QByteArray bytes, std::stop_token) override
    {
        if (closed)
            throw SpeechSocketClosed();
        sent.push_back(std::move(bytes));
        co_return;
    }
    void close() override
    {
        ++closeCalls;
        end(std::nullopt);
    }

    void opened() { m_writer.yield(SpeechSocketEvent::opened()); }
    void say(const QString &message) { m_writer.yield(SpeechSocketEvent::message(message)); }
    void end(std::optional<int> code)
    {
        if (closed)
            return;
        closed = true;
        m_writer.fail(std::make_exception_ptr(SpeechSocketClosed(code)));
    }

    std::vector<QByteArray> sent;
    bool closed = false;
    int closeCalls = 0;

private:
    explicit FakeSocket(
        std::pair<AsyncStream<SpeechSocketEvent>, StreamWriter<SpeechSocketEvent>> channel)
        : m_events(std::move(channel.first)), m_writer(std::move(channel.second))
    {}

    AsyncStream<SpeechSocketEvent> m_events;
    StreamWriter<SpeechSocketEvent> m_writer;
};

// Answers as scripted; a held call waits until the test lets it go.
class FakeDictationService final : public DictationServicing
{
public:
    struct Gate
    {
        bool holds = false;
        std::vector<Suspension *> held;

        void release()
        {
            for (Suspension *suspension : std::exchange(held, {}))
                suspension->wake();
        }
    };

    QCoro::Task<DictationConfig> config(std::stop_token stop) override
    {
        ++configCalls;
        co_await pass(configGate, stop);
        if (configError)
            std::rethrow_exception(configError);
        co_return DictationConfig(configValue);
    }

    QCoro::Task<std::shared_ptr<SpeechSocket>> openStream(std::stop_token stop) override
    {
        co_await pass(openGate, stop);
        if (openError)
            std::rethrow_exception(openError);
        sockets.push_back(std::make_shared<FakeSocket>());
        co_return std::shared_ptr<SpeechSocket>(sockets.back());
    }

    QCoro::Task<QString> transcribe(QByteArray wav, std::stop_token stop) override
    {
        uploads.push_back(wav);
        ++uploadsUnderWay;
        try {
            co_await pass(uploadGate, stop);
        } catch (...) {
            --uploadsUnderWay;
            ++uploadsCancelled;
            throw;
        }
        --uploadsUnderWay;
        if (uploadError)
            std::rethrow_exception(uploadError);
        co_return QString(uploadText);
    }

    FakeSocket &socket() { return *sockets.back(); }

    DictationConfig configValue;
    std::exception_ptr configError;
    std::exception_ptr openError;
    std::exception_ptr uploadError;
    QString uploadText;
    Gate configGate;
    Gate openGate;
    Gate uploadGate;
    int configCalls = 0;
    std::vector<std::shared_ptr<FakeSocket>> sockets;
    std::vector<QByteArray> uploads;
    int uploadsUnderWay = 0;
    int uploadsCancelled = 0;

private:
    static QCoro::Task<> pass(Gate &gate, std::stop_token stop)
    {
        if (!gate.holds)
            co_return;
        Suspension suspension(std::move(stop));
        gate.held.push_back(&suspension);
        try {
            co_await suspension;
        } catch (const CancellationError &) {
            std::erase(gate.held, &suspension);
            throw;
        }
    }
};

} // namespace
} // namespace velmorix::chat
