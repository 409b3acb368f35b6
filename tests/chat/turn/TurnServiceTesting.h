#pragma once

#include "chat/turn/TurnFrame.h"
#include "chat/turn/TurnRequest.h"
#include "chat/turn/TurnUpdate.h"
#include "core/async/AsyncStream.h"
#include "core/net/APIClient.h"
#include "tests/chat/turn/TurnTesting.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ScriptedReply.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <QtCore/QByteArray>

#include <exception>
#include <memory>
#include <ostream>
#include <vector>

namespace velmorix::chat {

inline void PrintTo(const TurnFrame &frame, std::ostream *out)
{
    *out << '[' << frame.id.value_or(QStringLiteral("<no id>")).toStdString() << "] ";
    PrintTo(frame.event, out);
}

inline void PrintTo(const TurnUpdate &update, std::ostream *out)
{
    if (const auto *event = std::get_if<TurnUpdate::Event>(&update.value)) {
        PrintTo(event->event, out);
    } else if (const auto *reconnecting = std::get_if<TurnUpdate::Reconnecting>(&update.value)) {
        *out << "reconnecting(" << reconnecting->attempt << '/' << reconnecting->maxAttempts << ')';
    } else if (std::holds_alternative<TurnUpdate::Reconnected>(update.value)) {
        *out << "reconnected";
    } else {
        *out << "restarted";
    }
}

// A client of the server double with a token that never changes.
inline APIClient clientOf(const ServerDouble &server)
{
    return velmorix::clientOf(server, std::make_shared<FixedToken>(QStringLiteral("t-1")));
}

// Everything a stream gave until it ended, and how it ended.
template <typename T>
struct Drained
{
    std::vector<T> items;
    std::exception_ptr error;

    template <typename E>
    const E *errorAs() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E &caught) {
            // Kept alive by the exception_ptr.
            return &caught;
        } catch (...) {
        }
        return nullptr;
    }
};

template <typename T>
QCoro::Task<Drained<T>> drainStream(AsyncStream<T> stream)
{
    Drained<T> drained;
    try {
        while (std::optional<T> item = co_await stream.next({}))
            drained.items.push_back(std::move(*item));
    } catch (...) {
        drained.error = std::current_exception();
    }
    co_return drained;
}

template <typename T>
Drained<T> drain(AsyncStream<T> stream)
{
    return runToEnd(drainStream(std::move(stream)));
}

// One event of a turn's stream as the server writes it.
inline SseEvent textEvent(const QByteArray &text, std::optional<QByteArray> id = std::nullopt)
{
    return SseEvent{.data = R"({"choices":[{"delta":{"content":")" + text + R"("}}]})", .id = id};
}

inline SseEvent doneEvent(std::optional<QByteArray> id = std::nullopt)
{
    return SseEvent{.data = QByteArray("[DONE]"), .id = id};
}

inline TurnRequest sampleRequest()
{
    TurnRequest request;
    request.chatID = QStringLiteral("chat-1");
    request.requestID = QStringLiteral("5a0c8e0e-9f7a-4c1e-8d3b-2f6e1a7c9b40");
    request.model = QStringLiteral("auto");
    request.messages.push_back(TurnMessage{StoredMessage::Role::User, QStringLiteral("Привет")});
    return request;
}

} // namespace velmorix::chat
