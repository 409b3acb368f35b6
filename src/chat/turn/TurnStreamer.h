#pragma once

#include "chat/turn/ReconnectPolicy.h"
#include "chat/turn/TurnRequest.h"
#include "chat/turn/TurnUpdate.h"
#include "core/async/AsyncStream.h"
#include "core/async/Sleep.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace velmorix::chat {

class TurnServicing;

// Keeps one turn's stream alive across lost connections. A loss before the turn's first frame
// posts the same request again (same requestID); a later one resumes after the last event
// identifier, or from "0" with `restarted` when none is known. Waits double between attempts;
// a frame after a reconnect gives the attempts back. Frames are passed on as they come, never
// compared with earlier ones.
//
// Each stream runs its own loop task, which ends at the first finished event. Dropping the stream
// or cancelling its next() stops the loop and the request in flight, and nothing more is sent.
class TurnStreamer
{
public:
    TurnStreamer(std::shared_ptr<TurnServicing> service, ReconnectPolicy policy, Sleeper sleep);

    const std::shared_ptr<TurnServicing> &service() const { return m_service; }
    const ReconnectPolicy &policy() const { return m_policy; }

    // A new turn of request.chatID. Fails with TurnRefusal when the server refuses it, with any
    // server error before the turn started, and with APIError::connection once the attempts
    // are used up.
    AsyncStream<TurnUpdate> send(TurnRequest request) const;
    // A turn already running on the server, from after `since` or from its start. An empty
    // `since` counts as none.
    AsyncStream<TurnUpdate> attach(QString chatID, std::optional<QString> since) const;

private:
    std::shared_ptr<TurnServicing> m_service;
    ReconnectPolicy m_policy;
    Sleeper m_sleep;
};

} // namespace velmorix::chat
