#pragma once

#include "chat/content/MessageContent.h"
#include "chat/turn/ChatMessage.h"
#include "chat/wire/ActivityItem.h"
#include "chat/wire/AgentCard.h"
#include "chat/wire/AgentQuestion.h"
#include "chat/wire/MediaArtifact.h"
#include "chat/wire/MediaPause.h"
#include "chat/wire/ToolAction.h"
#include "chat/wire/TurnEnd.h"
#include "chat/wire/TurnStep.h"
#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::chat {

struct TurnEvent;

// Everything that has arrived so far for the assistant reply of one turn. apply() only records;
// message() interprets it for display and rebuilds the whole message on every call.
struct TurnAccumulator
{
    // The reply text so far, exactly as it arrived.
    QString content;
    // Progress steps other than tool steps.
    std::vector<TurnStep> steps;
    std::vector<ToolAction> actions;
    std::vector<AgentCard> agents;
    std::vector<ActivityItem> activities;
    std::vector<JSONValue> artifacts;
    std::vector<JSONValue> fileNotices;
    std::optional<AgentQuestion> question;
    std::optional<MediaPause> mediaPause;
    std::optional<QString> model;
    bool isAutoModel = false;
    std::optional<QString> serverMessageID;
    std::optional<QString> failure;
    std::optional<TurnEnd> end;
    // The server has shown that it runs the turn: set by every event but an acceptance or a
    // duplicate end.
    bool isAdmitted = false;
    // The media the turn is expected to produce, for the placeholder of a streaming reply.
    std::optional<MediaArtifact::Kind> expectedMedia;

    // Records one event. end and failure are never looked at: events after them count as well.
    void apply(const TurnEvent &event);

    // The assistant message for the given identifier and state; open items are finished as the
    // state says.
    ChatMessage message(const QString &id, const ChatMessage::State &state) const;
    // The same from content already parsed from `content` (for a streaming reply, the content a
    // ContentStream keeps up to date), so that an update costs no parse of the whole text.
    ChatMessage message(const QString &id, const ChatMessage::State &state,
                        MessageContent parsed) const;

    friend bool operator==(const TurnAccumulator &, const TurnAccumulator &) = default;
};

// The media kind of a media-generation tool; none for any other tool.
std::optional<MediaArtifact::Kind> mediaToolKind(const QString &toolName);

// Gives every pending or running action the status; finished ones keep theirs, the order stays.
void finishOpen(std::vector<ToolAction> &actions, ToolAction::Status status);

} // namespace velmorix::chat
