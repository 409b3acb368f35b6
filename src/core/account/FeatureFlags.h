#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

namespace velmorix {

class JSONValue;

// The names of the feature flags that are switched on.
struct FeatureFlags
{
    QSet<QString> enabled;

    // Always a value: only object elements with "enabled" true and a non-blank "name" count;
    // a reply of another shape gives no flags.
    static FeatureFlags fromJSON(const JSONValue &value);

    // Exact, case-sensitive match of the name.
    bool isEnabled(const QString &name) const { return enabled.contains(name); }

    friend bool operator==(const FeatureFlags &, const FeatureFlags &) = default;
};

} // namespace velmorix
