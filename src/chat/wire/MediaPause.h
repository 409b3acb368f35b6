#pragma once

#include "chat/wire/MediaInputCandidate.h"
#include "chat/wire/MediaModelChoice.h"
#include "chat/wire/WireEnum.h"
#include "core/json/JSONValue.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace velmorix::chat {

// A pause of a turn until the user picks a media model or supplies an input for generation.
struct MediaPause
{
    enum class Kind { ModelSelect, InputRequest };

    Kind kind = Kind::ModelSelect;
    QString interruptID;
    std::optional<QString> turnID;
    std::optional<QString> prompt;
    // The whole object the pause came in; the offered choices are read from it where shown.
    JSONValue payload;

    // None unless "type" names a media pause and "interrupt_id" is non-blank. Keys are
    // snake_case only; the "interrupt" form with a "kind" is not a media pause.
    static std::optional<MediaPause> fromJSON(const JSONValue &json);

    // The payload's "models", the media models offered to choose from.
    std::vector<MediaModelChoice> models() const;
    // The payload's "candidates", the stored files offered as input.
    std::vector<MediaInputCandidate> candidates() const;
    // The payload's "media_type" is "video".
    bool isVideo() const;
    // The answer that skips the pause, offered only when "allow_skip" is true.
    std::optional<QString> skipAnswer() const;
    // What input the generation still needs, and what to call it.
    std::optional<QString> need() const { return payloadString(u"need"); }
    std::optional<QString> label() const { return payloadString(u"label"); }

    // A payload member as a non-blank string.
    std::optional<QString> payloadString(QStringView key) const;
    // A payload member as an array (empty when absent or of another type), read by `build`
    // with a fresh set of the identifiers already seen.
    template <typename Builder>
    auto payloadList(QStringView key, Builder build) const
    {
        const JSONValue &member = payload[key];
        const JSONValue array =
            member.kind() == JSONValue::Kind::Array ? member : JSONValue(JSONValue::Array());
        return build(array, QSet<QString>());
    }

    friend bool operator==(const MediaPause &, const MediaPause &) = default;
};

template <>
struct WireNames<MediaPause::Kind>
{
    static constexpr std::array<std::u16string_view, 2> names{u"media_model_select",
                                                              u"media_input_request"};
};

} // namespace velmorix::chat
