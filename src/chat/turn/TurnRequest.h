#pragma once

#include "chat/turn/TurnMessage.h"
#include "chat/turn/TurnMetadata.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// The body of a new turn. The streamer re-posts the same value, same requestID included, when the
// connection drops before the turn starts, so the server can tell a repeat from a new send.
struct TurnRequest
{
    QString chatID;
    QString requestID;
    QString model;
    std::vector<TurnMessage> messages;
    TurnMetadata metadata;
    QStringList fileIDs;

    // Always the same thirteen members; the fixed ones are what the server expects of every turn.
    JSONValue jsonValue() const;

    friend bool operator==(const TurnRequest &, const TurnRequest &) = default;
};

} // namespace velmorix::chat
