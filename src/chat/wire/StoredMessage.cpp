#include "chat/wire/StoredMessage.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// A string as it is; an array as its strings and the "text" of its objects run together (empty
// counts); anything else none.
std::optional<QString> contentText(const JSONValue &value)
{
    if (std::optional<QString> text = value.stringValue())
        return text;
    const JSONValue::Array *parts = value.arrayValue();
    if (!parts)
        return std::nullopt;
    QString joined;
    for (const JSONValue &part : *parts) {
        if (std::optional<QString> text = part.stringValue())
            joined += *text;
        else if (std::optional<QString> text = part[u"text"].stringValue())
            joined += *text;
    }
    return joined;
}

// The latest version's member when it has one at all, whatever its type; else the message's.
const JSONValue &versionedMember(const JSONValue *latest, const JSONValue &message, QStringView key)
{
    if (latest) {
        if (const JSONValue *member = latest->find(key))
            return *member;
    }
    return message[key];
}

} // namespace

std::optional<StoredMessage> StoredMessage::fromJSON(const JSONValue &json)
{
    const std::optional<Role> role = fromWire<Role>(json[u"role"]);
    if (!role)
        return std::nullopt;

    const JSONValue::Array *versions = json[u"versions"].arrayValue();
    const JSONValue *latest = versions && !versions->empty() ? &versions->back() : nullptr;

    std::optional<QString> content = latest ? contentText((*latest)[u"content"]) : std::nullopt;
    if (!content)
        content = contentText(json[u"content"]);

    std::optional<QString> model = latest ? (*latest)[u"model"].nonEmptyString() : std::nullopt;
    if (!model)
        model = json[u"model"].nonEmptyString();

    const JSONValue &notices = versionedMember(latest, json, u"file_stop_notices");
    const JSONValue::Array *noticeList = notices.arrayValue();

    return StoredMessage{
        .id = json[u"id"].nonEmptyString(),
        .role = *role,
        .content = content.value_or(QString()),
        .model = std::move(model),
        .isAutoModel = versionedMember(latest, json, u"modelMode").stringValue() == u"auto"_s,
        .status = json[u"status"].nonEmptyString(),
        .fileNotices = noticeList ? *noticeList : std::vector<JSONValue>(),
    };
}

} // namespace velmorix::chat
