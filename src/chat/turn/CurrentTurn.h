#pragma once

#include "chat/wire/AgentQuestion.h"
#include "chat/wire/MediaPause.h"
#include "chat/wire/WireEnum.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// What the server knows about the turn running in a chat, if any.
struct CurrentTurn
{
    enum class Status { Running, AwaitingClarification, Cancelling, Done };

    Status status = Status::Done;
    std::optional<QString> runID;
    std::optional<QString> messageID;
    std::optional<QString> lastEventID;
    // May be empty.
    std::optional<QString> partialText;
    std::optional<QString> partialContent;
    std::optional<AgentQuestion> pendingQuestion;
    std::optional<MediaPause> pendingMedia;

    // Never fails: each member that does not read keeps its default, and a reply that is no
    // object is idle. Keys are camelCase only.
    static CurrentTurn fromJSON(const JSONValue &json);
    // No turn under way.
    static CurrentTurn idle() { return {}; }

    // Running or waiting for an answer, with a run to attach to.
    bool isLive() const;

    friend bool operator==(const CurrentTurn &, const CurrentTurn &) = default;
};

template <>
struct WireNames<CurrentTurn::Status>
{
    static constexpr std::array<std::u16string_view, 4> names{u"running", u"awaiting_clarification",
                                                              u"cancelling", u"done"};
};

} // namespace velmorix::chat
