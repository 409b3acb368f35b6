#include "chat/voice/DictationFrame.h"

#include "core/json/JSONValue.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

std::optional<QString> nonBlank(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> DictationFrame::transcript(const QString &message)
{
    JSONValue json;
    try {
        json = JSONValue::parseText(message);
    } catch (const JSONValue::Failure &) {
        return nonBlank(message);
    }
    if (json.kind() != JSONValue::Kind::Object)
        return std::nullopt;
    const std::optional<QString> event = json[u"event"].stringValue();
    if (event == u"ready"_s)
        return std::nullopt;
    std::optional<QString> text;
    const JSONValue &phrase = json[u"phrase"];
    if (event == u"transcript"_s && phrase.kind() == JSONValue::Kind::Object)
        text = phrase[u"text"].stringValue();
    else
        text = json[u"text"].stringValue();
    if (!text)
        return std::nullopt;
    return nonBlank(*text);
}

} // namespace velmorix::chat
