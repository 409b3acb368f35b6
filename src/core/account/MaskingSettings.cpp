#include "core/account/MaskingSettings.h"

#include "core/json/JSONValue.h"

namespace velmorix {

std::optional<MaskingSettings> MaskingSettings::fromJSON(const JSONValue &value)
{
    if (value.objectValue() == nullptr)
        return std::nullopt;
    const auto enabled = value[u"chat_masking_enabled"].boolValue();
    if (!enabled)
        return std::nullopt;
    return MaskingSettings{
        .chatMaskingEnabled = *enabled,
        .maskingRequired = value[u"masking_required"].boolValue().value_or(false),
        .canDisableMasking = value[u"can_disable_masking"].boolValue().value_or(false),
    };
}

} // namespace velmorix
