#include "core/account/FeatureFlags.h"

#include "core/json/JSONValue.h"

namespace velmorix {

FeatureFlags FeatureFlags::fromJSON(const JSONValue &value)
{
    FeatureFlags flags;
    const auto *elements = value[u"features"].arrayValue();
    if (elements == nullptr)
        return flags;
    for (const JSONValue &element : *elements) {
        if (element.objectValue() == nullptr || element[u"enabled"].boolValue() != true)
            continue;
        if (auto name = element[u"name"].nonEmptyString())
            flags.enabled.insert(std::move(*name));
    }
    return flags;
}

} // namespace velmorix
