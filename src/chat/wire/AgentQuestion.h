#pragma once

#include "chat/wire/WireEnum.h"
#include "core/json/JSONValue.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmorix::chat {

// A question that pauses a turn until the user answers; the answering turn names interruptID.
struct AgentQuestion
{
    enum class Kind { ClarificationRequest, PlanApproval, Clarification };

    // What one option stands for, as the question card shows it.
    struct OptionDetail
    {
        QString value;
        // The value itself when no title came.
        QString title;
        // "skill", "plugin" or "none".
        std::optional<QString> kind;
        QString description;
        QString reason;
        bool isRecommended = false;
        // Only ever "chat", and only with kind "none".
        std::optional<QString> scope;

        // None unless the trimmed "value" is one of the options.
        static std::optional<OptionDetail> fromJSON(const JSONValue &json,
                                                    const QStringList &options);

        friend bool operator==(const OptionDetail &, const OptionDetail &) = default;
    };

    Kind kind = Kind::Clarification;
    QString interruptID;
    std::optional<QString> turnID;
    // Empty when the server sent none.
    QString prompt;
    // Trimmed, never empty, no two equal, in the server's order.
    QStringList options;
    // At most one per option; recommended ones first.
    std::vector<OptionDetail> optionDetails;
    // Always true without options.
    bool allowsFreeText = true;
    std::optional<QString> status;
    // Always one of the options.
    std::optional<QString> autoAnswer;
    // At least 1, and only with an automatic answer.
    std::optional<std::int64_t> autoAnswerSeconds;
    // Carried for the card, never looked into: an object, or null when the member came malformed.
    std::optional<JSONValue> skillCard;
    std::optional<JSONValue> riskCard;
    std::vector<JSONValue> riskCards;
    std::optional<JSONValue> chainFailure;

    // None unless an object with a known kind (in "type", or in "kind" when "type" is
    // "interrupt") and a non-blank "interrupt_id". Keys are snake_case only.
    static std::optional<AgentQuestion> fromJSON(const JSONValue &json);

    friend bool operator==(const AgentQuestion &, const AgentQuestion &) = default;
};

template <>
struct WireNames<AgentQuestion::Kind>
{
    static constexpr std::array<std::u16string_view, 3> names{u"clarification_request",
                                                              u"plan_approval", u"clarification"};
};

} // namespace velmorix::chat
