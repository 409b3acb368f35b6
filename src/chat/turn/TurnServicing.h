#pragma once

#include "chat/turn/CurrentTurn.h"
#include "chat/turn/TurnFrame.h"
#include "chat/turn/TurnRequest.h"
#include "core/async/AsyncStream.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <stop_token>

namespace velmorix::chat {

// The server's turn endpoint. Frame streams start at once and end when the server closes them;
// dropping one, or cancelling its next(), aborts the request. Nothing here retries.
class TurnServicing
{
public:
    virtual ~TurnServicing() = default;

    // Posts a new turn. A refused post fails the stream with TurnRefusal; other failures pass as
    // they come (APIError, AccessTokenError).
    virtual AsyncStream<TurnFrame> start(TurnRequest request) = 0;
    // The chat's running turn; idle when the server says none runs. Throws ChatServiceError for
    // an identifier that cannot name a path segment, before anything is sent.
    virtual QCoro::Task<CurrentTurn> current(QString chatID, std::stop_token stop) = 0;
    // The running turn's events after `since` ("0" for all of them). Failures pass unchanged; a
    // bad identifier fails the stream at once with ChatServiceError.
    virtual AsyncStream<TurnFrame> resume(QString chatID, QString since) = 0;
    // True when the server is stopping the turn.
    virtual QCoro::Task<bool> cancel(QString chatID, std::stop_token stop) = 0;
};

} // namespace velmorix::chat
