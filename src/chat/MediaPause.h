#pragma once

#include "JSONValue.h"
#include "WireEnum.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix {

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

    friend bool operator==(const MediaPause &, const MediaPause &) = default;
};

template <>
struct WireNames<MediaPause::Kind>
{
    static constexpr std::array<std::u16string_view, 2> names{u"media_model_select",
                                                              u"media_input_request"};
};

} // namespace velmorix
