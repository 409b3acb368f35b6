#pragma once

#include "chat/wire/Instant.h"

#include <QtCore/QString>

#include <cstdint>
#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// A project as the chat catalogue lists it.
struct ChatProject
{
    // Never blank.
    QString id;
    QString name;
    QString description;
    bool isWebSearchAllowed = false;
    // As the server words it.
    std::optional<QString> accessLevel;
    std::optional<QString> ownerName;
    std::int64_t chatCount = 0;
    std::int64_t fileCount = 0;
    std::optional<Instant> updatedAt;

    // None without a non-blank string "id". The owner's name is read from an "owner" object.
    static std::optional<ChatProject> fromJSON(const JSONValue &json);

    friend bool operator==(const ChatProject &, const ChatProject &) = default;
};

} // namespace velmorix::chat
