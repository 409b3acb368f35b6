#pragma once

#include "chat/wire/Instant.h"
#include "chat/wire/WireEnum.h"

#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// One entry of a turn's activity feed: what the assistant is doing, as the server reports it.
// Text fields hold something besides whitespace whenever present.
struct ActivityItem
{
    enum class Kind {
        Summary,
        Routing,
        Planning,
        IntegrationUsed,
        ToolLoaded,
        ToolCall,
        FileRead,
        FileWritten,
        CommandRun,
        WebSearch,
        SourcesFound,
        AgentStarted,
        AgentDone,
        WaitingUser,
        Success,
        Error,
        Cancelled,
        ModelChanged,
        ContextCompacted,
        MediaCreated,
    };
    enum class Status { Pending, Running, Done, Error, Cancelled, Waiting };
    enum class Action { EnableAndRetry, RunWithoutSkill, Retry, Report, Cancel };

    struct Actor
    {
        enum class Kind { Orchestrator, Agent, Model, Tool };

        Kind kind = Kind::Orchestrator;
        std::optional<QString> id;
        std::optional<QString> name;

        // None without a known "type".
        static std::optional<Actor> fromJSON(const JSONValue &json);
        friend bool operator==(const Actor &, const Actor &) = default;
    };

    struct Tool
    {
        QString name;
        std::optional<QString> label;
        std::optional<QString> runID;

        // None without a non-blank "name".
        static std::optional<Tool> fromJSON(const JSONValue &json);
        friend bool operator==(const Tool &, const Tool &) = default;
    };

    struct Integration
    {
        enum class Kind { MCP, Builtin, OpenrouterPlugin };

        std::optional<QString> id;
        QString name;
        Kind kind = Kind::Builtin;

        // None without a non-blank "name" and a known "type".
        static std::optional<Integration> fromJSON(const JSONValue &json);
        friend bool operator==(const Integration &, const Integration &) = default;
    };

    struct Target
    {
        enum class Kind { File, Command, URL, Source, Document, Model, Skill, Plugin, Unknown };

        Kind kind = Kind::Unknown;
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> value;

        // None without a known "type"; an unknown word is not the case Unknown.
        static std::optional<Target> fromJSON(const JSONValue &json);
        friend bool operator==(const Target &, const Target &) = default;
    };

    // Counters as sent: no range is imposed. A read value has at least one of them.
    struct Counts
    {
        std::optional<std::int64_t> filesRead;
        std::optional<std::int64_t> filesWritten;
        std::optional<std::int64_t> actionsDone;
        std::optional<std::int64_t> sourcesFound;
        std::optional<std::int64_t> agentsDone;
        std::optional<std::int64_t> agentsTotal;
        std::optional<std::int64_t> messagesBefore;
        std::optional<std::int64_t> messagesAfter;

        static std::optional<Counts> fromJSON(const JSONValue &json);
        friend bool operator==(const Counts &, const Counts &) = default;
    };

    struct Failure
    {
        // Never empty.
        QString message;
        std::optional<QString> code;
        // None when the server did not say.
        std::optional<bool> isRetryable;

        // None without a message, unless the code says the agent did not finish: then the
        // item's title stands in.
        static std::optional<Failure> fromJSON(const JSONValue &json, const QString &title);
        friend bool operator==(const Failure &, const Failure &) = default;
    };

    // One stage of a chain of skills or plugins.
    struct ChainStage
    {
        enum class Kind { Skill, Plugin };
        enum class Status { Pending, Running, Done, DoneWithoutSkill, Error, Skipped, Cancelled };

        // 1 <= index <= total.
        std::int64_t index = 1;
        std::int64_t total = 1;
        // Trimmed, never empty.
        QString name;
        Kind kind = Kind::Skill;
        std::optional<QString> id;
        Status status = Status::Pending;
        std::optional<QString> step;

        static std::optional<ChainStage> fromJSON(const JSONValue &json);
        friend bool operator==(const ChainStage &, const ChainStage &) = default;
    };

    // The code of an entry that reports a chain stage.
    static constexpr QStringView skillChainStageCode = u"skill_chain_stage";
    // A failure code that needs no message of its own.
    static constexpr QStringView agentIncompleteCode = u"agent_incomplete";

    QString id;
    Kind kind = Kind::Summary;
    Status status = Status::Pending;
    QString title;
    std::optional<QString> description;
    std::optional<QString> code;
    // In the server's order, each at most once.
    std::vector<Action> actions;
    std::optional<ChainStage> chainStage;
    std::optional<QString> runID;
    std::optional<QString> messageID;
    std::optional<QString> agentID;
    std::optional<QString> parentID;
    std::optional<Actor> actor;
    std::optional<Tool> tool;
    std::optional<Integration> integration;
    std::optional<Target> target;
    std::optional<Counts> counts;
    std::optional<Failure> error;
    Instant createdAt;
    std::optional<Instant> updatedAt;

    // The value itself as an entry, else its "activity" member; none when neither reads.
    static std::optional<ActivityItem> fromPayload(const JSONValue &payload);
    // One entry of schema version 1; none when a required part is missing or unknown. A bad
    // optional part only leaves that part out. Keys are camelCase.
    static std::optional<ActivityItem> fromJSON(const JSONValue &json);

    friend bool operator==(const ActivityItem &, const ActivityItem &) = default;
};

// The known actions of a JSON array in order, repeats and everything else skipped.
std::vector<ActivityItem::Action> activityActions(const JSONValue &json);

// Replaces the first entry of the same id in place (nothing of the old entry is kept), or
// appends: a feed holds one entry per id, at the rank of its first report.
void upsertActivity(std::vector<ActivityItem> &feed, ActivityItem item);

template <>
struct WireNames<ActivityItem::Kind>
{
    static constexpr std::array<std::u16string_view, 20> names{
        u"summary",     u"routing",       u"planning",          u"integration_used",
        u"tool_loaded", u"tool_call",     u"file_read",         u"file_written",
        u"command_run", u"web_search",    u"sources_found",     u"agent_started",
        u"agent_done",  u"waiting_user",  u"success",           u"error",
        u"cancelled",   u"model_changed", u"context_compacted", u"media_created"};
};

template <>
struct WireNames<ActivityItem::Status>
{
    static constexpr std::array<std::u16string_view, 6> names{u"pending", u"running",   u"done",
                                                              u"error",   u"cancelled", u"waiting"};
};

template <>
struct WireNames<ActivityItem::Action>
{
    static constexpr std::array<std::u16string_view, 5> names{
        u"enable_and_retry", u"run_without_skill", u"retry", u"report", u"cancel"};
};

template <>
struct WireNames<ActivityItem::Actor::Kind>
{
    static constexpr std::array<std::u16string_view, 4> names{u"orchestrator", u"agent", u"model",
                                                              u"tool"};
};

template <>
struct WireNames<ActivityItem::Integration::Kind>
{
    static constexpr std::array<std::u16string_view, 3> names{u"mcp", u"builtin",
                                                              u"openrouter_plugin"};
};

template <>
struct WireNames<ActivityItem::Target::Kind>
{
    static constexpr std::array<std::u16string_view, 9> names{u"file",   u"command",  u"url",
                                                              u"source", u"document", u"model",
                                                              u"skill",  u"plugin",   u"unknown"};
};

template <>
struct WireNames<ActivityItem::ChainStage::Kind>
{
    static constexpr std::array<std::u16string_view, 2> names{u"skill", u"plugin"};
};

template <>
struct WireNames<ActivityItem::ChainStage::Status>
{
    static constexpr std::array<std::u16string_view, 7> names{
        u"pending", u"running", u"done", u"done_without_skill", u"error", u"skipped", u"cancelled"};
};

} // namespace velmorix::chat
