#include "chat/wire/AgentQuestion.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QString trimmedString(const JSONValue &value)
{
    return value.stringValue().value_or(QString()).trimmed();
}

// A card member: the object as sent, null when it came as anything else, none when missing.
std::optional<JSONValue> card(const JSONValue &json, QStringView key)
{
    const JSONValue *member = json.find(key);
    if (!member)
        return std::nullopt;
    return member->objectValue() ? *member : JSONValue();
}

QStringList readOptions(const JSONValue &value)
{
    QStringList options;
    const JSONValue::Array *elements = value.arrayValue();
    if (!elements)
        return options;
    for (const JSONValue &element : *elements) {
        const std::optional<QString> text = element.stringValue();
        if (!text)
            continue;
        QString option = text->trimmed();
        if (!option.isEmpty() && !options.contains(option))
            options.append(std::move(option));
    }
    return options;
}

std::vector<AgentQuestion::OptionDetail> readOptionDetails(const JSONValue &value,
                                                           const QStringList &options)
{
    std::vector<AgentQuestion::OptionDetail> details;
    const JSONValue::Array *elements = value.arrayValue();
    if (!elements)
        return details;
    for (const JSONValue &element : *elements) {
        auto detail = AgentQuestion::OptionDetail::fromJSON(element, options);
        if (!detail)
            continue;
        const bool seen = std::any_of(details.begin(), details.end(), [&](const auto &taken) {
            return taken.value == detail->value;
        });
        if (!seen)
            details.push_back(std::move(*detail));
    }
    std::stable_partition(details.begin(), details.end(),
                          [](const auto &detail) { return detail.isRecommended; });
    return details;
}

} // namespace

std::optional<AgentQuestion::OptionDetail>
AgentQuestion::OptionDetail::fromJSON(const JSONValue &json, const QStringList &options)
{
    QString value = trimmedString(json[u"value"]);
    if (!options.contains(value))
        return std::nullopt;
    std::optional<QString> kind = json[u"kind"].stringValue();
    if (kind != u"skill"_s && kind != u"plugin"_s && kind != u"none"_s)
        kind.reset();
    QString title = trimmedString(json[u"title"]);
    if (title.isEmpty())
        title = value;
    std::optional<QString> scope;
    if (kind == u"none"_s && json[u"scope"].stringValue() == u"chat"_s)
        scope = u"chat"_s;
    return OptionDetail{
        .value = std::move(value),
        .title = std::move(title),
        .kind = std::move(kind),
        .description = trimmedString(json[u"description"]),
        .reason = trimmedString(json[u"reason"]),
        .isRecommended = json[u"recommended"].boolValue().value_or(false),
        .scope = std::move(scope),
    };
}

std::optional<AgentQuestion> AgentQuestion::fromJSON(const JSONValue &json)
{
    if (!json.objectValue())
        return std::nullopt;
    const bool isInterrupt = json[u"type"].stringValue() == u"interrupt"_s;
    const std::optional<Kind> kind = fromWire<Kind>(json[isInterrupt ? u"kind" : u"type"]);
    if (!kind)
        return std::nullopt;
    std::optional<QString> interruptID = json[u"interrupt_id"].nonEmptyString();
    if (!interruptID)
        return std::nullopt;

    QStringList options = readOptions(json[u"options"]);
    std::vector<OptionDetail> optionDetails = readOptionDetails(json[u"option_details"], options);
    std::optional<QString> autoAnswer = json[u"auto_answer"].nonEmptyString();
    if (autoAnswer && !options.contains(*autoAnswer))
        autoAnswer.reset();
    std::optional<std::int64_t> autoAnswerSeconds;
    if (autoAnswer) {
        autoAnswerSeconds = json[u"auto_answer_seconds"].intValue();
        if (autoAnswerSeconds < 1)
            autoAnswerSeconds.reset();
    }
    const bool allowsFreeText =
        options.isEmpty() || json[u"allow_free_text"].boolValue().value_or(true);

    std::vector<JSONValue> riskCards;
    if (const JSONValue::Array *elements = json[u"risk_cards"].arrayValue()) {
        std::copy_if(elements->begin(), elements->end(), std::back_inserter(riskCards),
                     [](const JSONValue &element) { return element.objectValue() != nullptr; });
    }

    return AgentQuestion{
        .kind = *kind,
        .interruptID = std::move(*interruptID),
        .turnID = json[u"turn_id"].nonEmptyString(),
        .prompt = json[u"question"].nonEmptyString().value_or(
            json[u"prompt"].nonEmptyString().value_or(QString())),
        .options = std::move(options),
        .optionDetails = std::move(optionDetails),
        .allowsFreeText = allowsFreeText,
        .status = json[u"status"].nonEmptyString(),
        .autoAnswer = std::move(autoAnswer),
        .autoAnswerSeconds = autoAnswerSeconds,
        .skillCard = card(json, u"skill_card"),
        .riskCard = card(json, u"risk_card"),
        .riskCards = std::move(riskCards),
        .chainFailure = card(json, u"chain_failure"),
    };
}

} // namespace velmorix::chat
