#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix {

class JSONValue;
struct MaskingSettings;

// The signed-in user as the server describes them, with their organisation and chat-masking
// state. Texts are kept exactly as sent; nothing is derived from anything else (the role and
// the admin flag are both the server's word).
struct SessionUser
{
    struct Organization
    {
        // No display name given means the name stands in for it.
        Organization(QString id, QString name, std::optional<QString> displayName = std::nullopt,
                     std::optional<double> creditsRemaining = std::nullopt, bool isDemo = false,
                     bool isBlocked = false);

        // A usable "id" is non-empty text or an exact integer (written in decimal); an
        // organisation without one is not built.
        static std::optional<Organization> fromJSON(const JSONValue &value);

        QString id;
        QString name;
        QString displayName;
        std::optional<double> creditsRemaining;
        bool isDemo = false;
        bool isBlocked = false;

        friend bool operator==(const Organization &, const Organization &) = default;
    };

    QString id;
    QString email;
    QString name;
    QString role;
    std::optional<QString> profileImageURL;
    bool isAdmin = false;
    std::optional<Organization> organization;
    std::optional<double> creditsRemaining;
    bool chatMaskingEnabled = false;
    bool maskingRequired = false;
    bool canDisableMasking = false;

    // None unless the value is an object whose "id" is non-empty text; every other member falls
    // back on its own when missing or of another type.
    static std::optional<SessionUser> fromJSON(const JSONValue &value);

    // Brings the masking state up to date after the preference was saved; nothing else changes.
    void applyMasking(const MaskingSettings &settings);

    friend bool operator==(const SessionUser &, const SessionUser &) = default;
};

} // namespace velmorix
