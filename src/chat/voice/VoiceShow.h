#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace velmorix::chat {

// Content a voice reply asks to show, checked but never shown by voice mode.
struct VoiceShow
{
    enum class Kind { Site, App, Chart, Table, Document, Image, Video, Close };

    Kind kind = Kind::Close;
    // The object's "title" when it is a string, untrimmed.
    std::optional<QString> title;
    // The whole directive object.
    JSONValue body;

    // The checked content of a "show" body; none when the body is not a JSON object, names no
    // known kind or lacks what its kind needs. Never throws.
    static std::optional<VoiceShow> parse(QStringView body);

    friend bool operator==(const VoiceShow &, const VoiceShow &) = default;
};

// Exact match of "site", "app", "chart", "table", "document", "image", "video", "close".
std::optional<VoiceShow::Kind> voiceShowKindFromWire(QStringView text);
QString wireText(VoiceShow::Kind kind);

} // namespace velmorix::chat
