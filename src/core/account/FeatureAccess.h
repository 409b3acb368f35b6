#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

namespace velmorix {

class JSONValue;

// What the organisation allows: one decision per feature code and per permission code.
struct FeatureAccess
{
    struct Decision
    {
        // The platform's and the organisation's own decisions, kept as sent; no check reads
        // them.
        bool platform = false;
        bool company = false;
        // The one every check acts on.
        bool effective = false;
        std::optional<QString> code;

        // None unless the value is an object with a boolean "effective"; a missing "platform"
        // or "company" copies it.
        static std::optional<Decision> fromJSON(const JSONValue &value);

        friend bool operator==(const Decision &, const Decision &) = default;
    };

    using Decisions = QHash<QString, Decision>;

    std::optional<QString> organizationID;
    Decisions features;
    Decisions permissions;

    // Always a value: members that form no decision are left out, a reply of another shape
    // gives no organisation and no decisions.
    static FeatureAccess fromJSON(const JSONValue &value);

    // A code the server did not decide on is refused.
    bool allowsFeature(const QString &code) const;
    bool allowsPermission(const QString &code) const;

    friend bool operator==(const FeatureAccess &, const FeatureAccess &) = default;
};

} // namespace velmorix
