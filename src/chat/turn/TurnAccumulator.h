#pragma once

#include "chat/content/ContentStream.h"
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

// Everything that has arrived so far for the assistant reply of one turn. apply() only records
// (and parses the text as it grows); message() interprets it for display and rebuilds the whole
// message on every call.
struct TurnAccumulator
{
    // The content of `content`, parsed delta by delta as it grows. It follows from `content`
    // alone, so it takes no part in comparisons.
    struct Parsed
    {
        ContentStream stream;

        friend bool operator==(const Parsed &, const Parsed &) { return true; }
    };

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
    // Kept by apply() and resume() only.
    Parsed parsed;

    // Records one event. end and failure are never looked at: events after them count as well.
    void apply(const TurnEvent &event);
    // Takes over the text a running turn has so far, with the cards, their tools and the
    // activities it carries.
    void resume(const QString &text);

    // The assistant message for the given identifier and state; open items are finished as the
    // state says.
    ChatMessage message(const QString &id, const ChatMessage::State &state) const;
    // The same from content already parsed from `content` (for a streaming reply, the content a
    // ContentStream keeps up to date), so that an update costs no parse of the whole text.
    ChatMessage message(const QString &id, const ChatMessage::State &state,
                        MessageContent parsed) const;
    // The streaming message from the content parsed as the text came: each call costs what
    // came since the last, not a parse of the whole text.
    ChatMessage streamingMessage(const QString &id) const;

    friend bool operator==(const TurnAccumulator &, const TurnAccumulator &) = default;
};

// The media kind of a media-generation tool; none for any other tool.
std::optional<MediaArtifact::Kind> mediaToolKind(const QString &toolName);

// Gives every pending or running action the status; finished ones keep theirs, the order stays.
void finishOpen(std::vector<ToolAction> &actions, ToolAction::Status status);

} // namespace velmorix::chat
