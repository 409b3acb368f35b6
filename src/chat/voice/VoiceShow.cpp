#include "chat/voice/VoiceShow.h"

#include "chat/voice/VoiceText.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

constexpr std::array<std::pair<VoiceShow::Kind, QStringView>, 8> kindNames{{
    {VoiceShow::Kind::Site, u"site"},
    {VoiceShow::Kind::App, u"app"},
    {VoiceShow::Kind::Chart, u"chart"},
    {VoiceShow::Kind::Table, u"table"},
    {VoiceShow::Kind::Document, u"document"},
    {VoiceShow::Kind::Image, u"image"},
    {VoiceShow::Kind::Video, u"video"},
    {VoiceShow::Kind::Close, u"close"},
}};

bool isWebAddress(const QString &text)
{
    const QString lower = text.toLower();
    return lower.startsWith("http://"_L1) || lower.startsWith("https://"_L1);
}

bool isAbsolutePath(const QString &text)
{
    return text.startsWith(u'/') && !text.startsWith("//"_L1);
}

const JSONValue::Array &arrayOrEmpty(const JSONValue &value)
{
    static const JSONValue::Array empty;
    const JSONValue::Array *array = value.arrayValue();
    return array ? *array : empty;
}

bool isFinitePoint(const JSONValue &point)
{
    const JSONValue::Array *pair = point.arrayValue();
    if (!pair || pair->size() != 2)
        return false;
    for (const JSONValue &number : *pair) {
        const std::optional<double> value = number.doubleValue();
        if (!value || !std::isfinite(*value))
            return false;
    }
    return true;
}

bool hasChartPoint(const JSONValue &object)
{
    for (const JSONValue &series : arrayOrEmpty(object[u"series"])) {
        if (!series.objectValue())
            continue;
        for (const JSONValue &point : arrayOrEmpty(series[u"points"])) {
            if (isFinitePoint(point))
                return true;
        }
    }
    return false;
}

bool meetsKind(VoiceShow::Kind kind, const JSONValue &object)
{
    const std::optional<QString> url = object[u"url"].stringValue();
    switch (kind) {
    case VoiceShow::Kind::Site:
        return url && isWebAddress(*url);
    case VoiceShow::Kind::App: {
        const std::optional<QString> path = object[u"path"].stringValue();
        return path && isAbsolutePath(*path);
    }
    case VoiceShow::Kind::Chart:
        return hasChartPoint(object);
    case VoiceShow::Kind::Table:
        return !arrayOrEmpty(object[u"columns"]).empty() && object[u"rows"].arrayValue();
    case VoiceShow::Kind::Document:
        return !VoiceText::trimmed(object[u"markdown"].stringValue().value_or(QString())).isEmpty();
    case VoiceShow::Kind::Image:
    case VoiceShow::Kind::Video:
        return url && (isWebAddress(*url) || isAbsolutePath(*url));
    case VoiceShow::Kind::Close:
        return true;
    }
    return false;
}

} // namespace

std::optional<VoiceShow::Kind> voiceShowKindFromWire(QStringView text)
{
    for (const auto &[kind, name] : kindNames) {
        if (name == text)
            return kind;
    }
    return std::nullopt;
}

QString wireText(VoiceShow::Kind kind)
{
    for (const auto &[each, name] : kindNames) {
        if (each == kind)
            return name.toString();
    }
    return QString();
}

std::optional<VoiceShow> VoiceShow::parse(QStringView body)
{
    JSONValue object;
    try {
        object = JSONValue::parseText(body);
    } catch (const JSONValue::Failure &) {
        return std::nullopt;
    }
    if (!object.objectValue())
        return std::nullopt;
    const std::optional<QString> kindText = object[u"kind"].stringValue();
    const std::optional<Kind> kind = kindText ? voiceShowKindFromWire(*kindText) : std::nullopt;
    if (!kind || !meetsKind(*kind, object))
        return std::nullopt;
    return VoiceShow{.kind = *kind, .title = object[u"title"].stringValue(), .body = object};
}

} // namespace velmorix::chat
