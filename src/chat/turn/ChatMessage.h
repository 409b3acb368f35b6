#pragma once

#include "chat/content/ContentFile.h"
#include "chat/wire/ActivityItem.h"
#include "chat/wire/AgentCard.h"
#include "chat/wire/AgentQuestion.h"
#include "chat/wire/ContentAttachment.h"
#include "chat/wire/MediaArtifact.h"
#include "chat/wire/MediaPause.h"
#include "chat/wire/PauseState.h"
#include "chat/wire/ReasoningStep.h"
#include "chat/wire/ToolAction.h"
#include "chat/wire/TurnStep.h"
#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <optional>
#include <variant>
#include <vector>

namespace velmorix::chat {

struct StoredMessage;

// One message of a chat as the conversation shows it: the user's own text, or an assistant reply
// that may still be streaming, wait for an answer, be finished, have failed or be cancelled. The
// conversation replaces a shown message only when a rebuilt value differs from it, so equality
// covers every field.
struct ChatMessage
{
    enum class Role { User, Assistant };

    struct State
    {
        // The optional text is the failure to show.
        struct Failed
        {
            std::optional<QString> message;
            friend bool operator==(const Failed &, const Failed &) = default;
        };
        struct Complete
        {
            friend bool operator==(const Complete &, const Complete &) = default;
        };
        struct Streaming
        {
            friend bool operator==(const Streaming &, const Streaming &) = default;
        };
        // Paused on a question or a media pause that the user must answer.
        struct AwaitingAnswer
        {
            friend bool operator==(const AwaitingAnswer &, const AwaitingAnswer &) = default;
        };
        // Stopped, or never finished.
        struct Cancelled
        {
            friend bool operator==(const Cancelled &, const Cancelled &) = default;
        };

        using Value = std::variant<Failed, Complete, Streaming, AwaitingAnswer, Cancelled>;
        Value value;

        template <typename Case>
        bool is() const
        {
            return std::holds_alternative<Case>(value);
        }

        friend bool operator==(const State &, const State &) = default;
    };

    // What a message that answers a media pause answered.
    struct PauseReply
    {
        // A generation model was chosen, with its display label when known.
        struct Model
        {
            QString id;
            std::optional<QString> label;
            friend bool operator==(const Model &, const Model &) = default;
        };
        // A file was supplied.
        struct File
        {
            friend bool operator==(const File &, const File &) = default;
        };

        using Value = std::variant<Model, File>;
        Value value;

        friend bool operator==(const PauseReply &, const PauseReply &) = default;
    };

    QString id;
    Role role = Role::User;
    QString text;
    std::vector<ContentAttachment> attachments;
    std::vector<ContentFile> files;
    std::vector<ReasoningStep> reasoning;
    std::vector<TurnStep> steps;
    std::vector<ToolAction> actions;
    std::vector<AgentCard> agents;
    std::vector<ActivityItem> activities;
    // Only while the message waits for an answer.
    std::optional<AgentQuestion> question;
    std::optional<MediaPause> mediaPause;
    // The pause marker found in the message's own text.
    std::optional<PauseState> pause;
    // Raw artifact payloads of the turn, in arrival order.
    std::vector<JSONValue> artifacts;
    std::vector<MediaArtifact> media;
    // The kind of media being generated now, for a placeholder; only on a streaming message.
    std::optional<MediaArtifact::Kind> mediaInProgress;
    std::optional<PauseReply> pauseReply;
    std::vector<JSONValue> fileNotices;
    std::optional<QString> model;
    // The server chose the model, not the user.
    bool isAutoModel = false;
    State state{State::Complete{}};

    // A message of the stored history. fallbackID stands in when the entry has no id;
    // isNewestReply says it is the newest assistant message of the chat, isTurnLive that a turn
    // of the chat is known to run on the server: only then does an unfinished reply show as
    // streaming or waiting.
    static ChatMessage fromStored(const StoredMessage &stored, const QString &fallbackID,
                                  bool isNewestReply, bool isTurnLive);

    bool isStreaming() const { return state.is<State::Streaming>(); }

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

// Every card's tools, cards in order.
std::vector<ToolAction> allTools(const std::vector<AgentCard> &cards);

} // namespace velmorix::chat
