#include "core/account/FeatureAccess.h"

#include "core/json/JSONValue.h"

namespace velmorix {

namespace {

FeatureAccess::Decisions decisionsFrom(const JSONValue &value)
{
    FeatureAccess::Decisions decisions;
    const auto *members = value.objectValue();
    if (members == nullptr)
        return decisions;
    for (const auto &[code, member] : *members) {
        if (auto decision = FeatureAccess::Decision::fromJSON(member))
            decisions.insert(code, std::move(*decision));
    }
    return decisions;
}

bool allows(const FeatureAccess::Decisions &decisions, const QString &code)
{
    const auto found = decisions.constFind(code);
    return found != decisions.cend() && found->effective;
}

} // namespace

std::optional<FeatureAccess::Decision> FeatureAccess::Decision::fromJSON(const JSONValue &value)
{
    if (value.objectValue() == nullptr)
        return std::nullopt;
    const auto effective = value[u"effective"].boolValue();
    if (!effective)
        return std::nullopt;
    return Decision{
        .platform = value[u"platform"].boolValue().value_or(*effective),
        .company = value[u"company"].boolValue().value_or(*effective),
        .effective = *effective,
        .code = value[u"code"].nonEmptyString(),
    };
}

FeatureAccess FeatureAccess::fromJSON(const JSONValue &value)
{
    return FeatureAccess{
        .organizationID = value[u"organization_id"].nonEmptyString(),
        .features = decisionsFrom(value[u"features"]),
        .permissions = decisionsFrom(value[u"permissions"]),
    };
}

bool FeatureAccess::allowsFeature(const QString &code) const
{
    return allows(features, code);
}

bool FeatureAccess::allowsPermission(const QString &code) const
{
    return allows(permissions, code);
}

} // namespace velmorix
