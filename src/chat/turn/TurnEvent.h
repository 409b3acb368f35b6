#pragma once

#include "chat/wire/ActivityItem.h"
#include "chat/wire/AgentQuestion.h"
#include "chat/wire/AgentUpdate.h"
#include "chat/wire/MediaPause.h"
#include "chat/wire/RunEvent.h"
#include "chat/wire/TurnEnd.h"
#include "chat/wire/TurnStep.h"
#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace velmorix::chat {

// One decoded event of a turn's stream. The kind comes from the event's data alone.
struct TurnEvent
{
    // The automatic choice settled on a model.
    struct ModelSelected
    {
        QString model;
        friend bool operator==(const ModelSelected &, const ModelSelected &) = default;
    };
    struct Started
    {
        QString messageID;
        friend bool operator==(const Started &, const Started &) = default;
    };
    // Reply text to append.
    struct Text
    {
        QString text;
        friend bool operator==(const Text &, const Text &) = default;
    };
    struct Agents
    {
        std::vector<AgentUpdate> agents;
        std::optional<std::int64_t> queueTotal;
        friend bool operator==(const Agents &, const Agents &) = default;
    };
    struct AgentToken
    {
        QString agentID;
        QString text;
        friend bool operator==(const AgentToken &, const AgentToken &) = default;
    };
    struct AgentResult
    {
        QString agentID;
        QString text;
        friend bool operator==(const AgentResult &, const AgentResult &) = default;
    };
    struct ArtifactReady
    {
        JSONValue artifact;
        friend bool operator==(const ArtifactReady &, const ArtifactReady &) = default;
    };
    struct FileStopNotices
    {
        std::optional<QString> messageID;
        std::vector<JSONValue> notices;
        friend bool operator==(const FileStopNotices &, const FileStopNotices &) = default;
    };
    struct Failure
    {
        QString message;
        bool isRecoverable = false;
        friend bool operator==(const Failure &, const Failure &) = default;
    };
    struct Finished
    {
        TurnEnd end;
        friend bool operator==(const Finished &, const Finished &) = default;
    };
    // Data that yields no other event; the stream goes on.
    struct Unknown
    {
        std::optional<QString> type;
        JSONValue payload;
        friend bool operator==(const Unknown &, const Unknown &) = default;
    };

    // A step, an activity entry, a single agent update, a run event, a question and a media pause
    // are carried as their own types.
    using Value =
        std::variant<ModelSelected, Started, Text, TurnStep, ActivityItem, Agents, AgentUpdate,
                     AgentToken, AgentResult, RunEvent, AgentQuestion, MediaPause, ArtifactReady,
                     FileStopNotices, Failure, Finished, Unknown>;
    Value value;

    // The events in the data of one server-sent event: none for blank data, the end for
    // "[DONE]", the object's events for a JSON object, and unknown for anything else. Never
    // fails.
    static std::vector<TurnEvent> eventsFromData(QStringView data);
    // The events of one data object, in order; empty only for an untyped chunk that carries
    // nothing yet.
    static std::vector<TurnEvent> eventsFromJSON(const JSONValue &json);
    // The reply text of an untyped chat-completion chunk; none when empty.
    static std::optional<QString> deltaText(const JSONValue &json);

    friend bool operator==(const TurnEvent &, const TurnEvent &) = default;
};

} // namespace velmorix::chat
