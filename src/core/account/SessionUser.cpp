#include "core/account/SessionUser.h"

#include "core/account/MaskingSettings.h"
#include "core/json/JSONValue.h"

namespace velmorix {

namespace {

QString textOrEmpty(const JSONValue &value)
{
    return value.stringValue().value_or(QString());
}

bool flagOrFalse(const JSONValue &value)
{
    return value.boolValue().value_or(false);
}

std::optional<QString> organizationID(const JSONValue &value)
{
    if (auto text = value.nonEmptyString())
        return text;
    if (const auto number = value.intValue())
        return QString::number(*number);
    return std::nullopt;
}

} // namespace

SessionUser::Organization::Organization(QString id, QString name,
                                        std::optional<QString> displayName,
                                        std::optional<double> creditsRemaining, bool isDemo,
                                        bool isBlocked)
    : id(std::move(id)), name(std::move(name)), creditsRemaining(creditsRemaining), isDemo(isDemo),
      isBlocked(isBlocked)
{
    this->displayName = displayName ? std::move(*displayName) : this->name;
}

std::optional<SessionUser::Organization> SessionUser::Organization::fromJSON(const JSONValue &value)
{
    if (value.objectValue() == nullptr)
        return std::nullopt;
    auto id = organizationID(value[u"id"]);
    if (!id)
        return std::nullopt;
    return Organization(std::move(*id), textOrEmpty(value[u"name"]),
                        value[u"display_name"].nonEmptyString(),
                        value[u"credits_remaining"].doubleValue(), flagOrFalse(value[u"is_demo"]),
                        flagOrFalse(value[u"is_blocked"]));
}

std::optional<SessionUser> SessionUser::fromJSON(const JSONValue &value)
{
    if (value.objectValue() == nullptr)
        return std::nullopt;
    auto id = value[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    // The organisation-level key is only a fallback: a boolean under "masking_required" wins
    // even when it is false.
    auto maskingRequired = value[u"masking_required"].boolValue();
    if (!maskingRequired)
        maskingRequired = value[u"organization_masking_required"].boolValue();
    return SessionUser{
        .id = std::move(*id),
        .email = textOrEmpty(value[u"email"]),
        .name = textOrEmpty(value[u"name"]),
        .role = textOrEmpty(value[u"role"]),
        .profileImageURL = value[u"profile_image_url"].nonEmptyString(),
        .isAdmin = flagOrFalse(value[u"is_admin"]),
        .organization = Organization::fromJSON(value[u"organization"]),
        .creditsRemaining = value[u"credits_remaining"].doubleValue(),
        .chatMaskingEnabled = flagOrFalse(value[u"chat_masking_enabled"]),
        .maskingRequired = maskingRequired.value_or(false),
        .canDisableMasking = flagOrFalse(value[u"can_disable_masking"]),
    };
}

void SessionUser::applyMasking(const MaskingSettings &settings)
{
    chatMaskingEnabled = settings.chatMaskingEnabled;
    maskingRequired = settings.maskingRequired;
    canDisableMasking = settings.canDisableMasking;
}

} // namespace velmorix
