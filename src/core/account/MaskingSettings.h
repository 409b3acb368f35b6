#pragma once

#include <optional>

namespace velmorix {

class JSONValue;

// The user's chat-masking state as the server reports it after the preference is saved.
struct MaskingSettings
{
    bool chatMaskingEnabled = false;
    bool maskingRequired = false;
    bool canDisableMasking = false;

    // None unless the value is an object whose "chat_masking_enabled" is a boolean: without it
    // the reply says nothing about the one thing that was asked.
    static std::optional<MaskingSettings> fromJSON(const JSONValue &value);

    friend bool operator==(const MaskingSettings &, const MaskingSettings &) = default;
};

} // namespace velmorix
