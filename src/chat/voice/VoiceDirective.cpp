#include "chat/voice/VoiceDirective.h"

#include "chat/voice/VoiceText.h"
#include "core/json/JSONValue.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

constexpr std::array<QStringView, 5> tagNames{u"show", u"orchestrate", u"run_agent", u"window",
                                              u"media"};
constexpr std::array<QStringView, 11> windowActions{u"larger", u"smaller", u"wider", u"taller",
                                                    u"full",   u"reset",   u"left",  u"right",
                                                    u"up",     u"down",    u"center"};

// The body parsed; none when it is not JSON at all.
std::optional<JSONValue> parsed(QStringView body)
{
    try {
        return JSONValue::parseText(body);
    } catch (const JSONValue::Failure &) {
        return std::nullopt;
    }
}

// A string member trimmed, none when absent, of another type or blank.
std::optional<QString> trimmedString(const JSONValue &member)
{
    const std::optional<QString> text = member.stringValue();
    if (!text)
        return std::nullopt;
    QString kept = VoiceText::trimmed(*text);
    if (kept.isEmpty())
        return std::nullopt;
    return kept;
}

std::optional<VoiceDirective> media(const JSONValue &object)
{
    const std::optional<QString> kind = object[u"kind"].stringValue();
    if (!kind || (*kind != "image"_L1 && *kind != "video"_L1))
        return std::nullopt;
    std::optional<QString> prompt = trimmedString(object[u"prompt"]);
    if (!prompt)
        return std::nullopt;
    return VoiceDirective{VoiceDirective::Media{*kind, std::move(*prompt)}};
}

std::optional<VoiceDirective> window(const JSONValue &object)
{
    const std::optional<QString> action = object[u"action"].stringValue();
    if (!action || !VoiceDirective::isWindowAction(*action))
        return std::nullopt;
    return VoiceDirective{VoiceDirective::Window{*action}};
}

std::optional<VoiceDirective> runAgent(const JSONValue &object)
{
    std::optional<QString> id = VoiceDirective::identifier(object.find(u"id"));
    if (!id)
        return std::nullopt;
    return VoiceDirective{VoiceDirective::RunAgent{std::move(*id), object[u"name"].stringValue(),
                                                   trimmedString(object[u"task"])}};
}

std::optional<VoiceDirective> orchestrate(QStringView body, const std::optional<JSONValue> &json)
{
    if (!json) {
        QString request = VoiceText::trimmed(body);
        if (request.isEmpty())
            return std::nullopt;
        return VoiceDirective{VoiceDirective::Orchestrate{std::move(request), {}, {}}};
    }
    if (!json->objectValue())
        return std::nullopt;
    std::optional<QString> request = trimmedString((*json)[u"request"]);
    if (!request)
        return std::nullopt;
    return VoiceDirective{VoiceDirective::Orchestrate{
        std::move(*request), VoiceDirective::identifier(json->find(u"project_id")),
        VoiceDirective::identifier(json->find(u"workspace_id"))}};
}

} // namespace

std::optional<VoiceDirective> VoiceDirective::parse(QStringView tag, QStringView body)
{
    if (tag == u"show") {
        std::optional<VoiceShow> show = VoiceShow::parse(body);
        if (!show)
            return std::nullopt;
        return VoiceDirective{Show{std::move(*show)}};
    }
    if (!isTagName(tag))
        return std::nullopt;
    const std::optional<JSONValue> json = parsed(body);
    if (tag == u"orchestrate")
        return orchestrate(body, json);
    if (!json || !json->objectValue())
        return std::nullopt;
    if (tag == u"media")
        return media(*json);
    if (tag == u"window")
        return window(*json);
    return runAgent(*json);
}

std::optional<QString> VoiceDirective::identifier(const JSONValue *member)
{
    if (!member)
        return std::nullopt;
    const std::optional<QString> text = member->stringValue();
    if (!text)
        return std::nullopt;
    QString kept = VoiceText::trimmed(*text);
    if (kept.isEmpty() || kept.contains(u'<'))
        return std::nullopt;
    return kept;
}

bool VoiceDirective::isTagName(QStringView name)
{
    return std::find(tagNames.begin(), tagNames.end(), name) != tagNames.end();
}

bool VoiceDirective::isWindowAction(QStringView action)
{
    return std::find(windowActions.begin(), windowActions.end(), action) != windowActions.end();
}

} // namespace velmorix::chat
