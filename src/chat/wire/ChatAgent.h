#pragma once

#include "chat/wire/WireEnum.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// An agent as the chat catalogue lists it.
struct ChatAgent
{
    // Which agents a list holds.
    enum class Scope { Mine, Shared, System };

    // Never blank.
    QString id;
    QString name;
    QString description;
    std::optional<QString> icon;
    // Suggested first messages in the server's order, empty ones kept.
    QStringList starters;
    // Possibly empty.
    QString modelID;
    std::optional<QString> projectID;
    bool isMaskingEnabled = false;
    // Access level as the server words it.
    std::optional<QString> level;
    bool canEdit = false;
    std::optional<QString> ownerName;
    // The server counts an agent's chats as "thread_count".
    std::int64_t chatCount = 0;

    // None without a non-blank string "id".
    static std::optional<ChatAgent> fromJSON(const JSONValue &json);

    friend bool operator==(const ChatAgent &, const ChatAgent &) = default;
};

template <>
struct WireNames<ChatAgent::Scope>
{
    static constexpr std::array<std::u16string_view, 3> names{u"mine", u"shared", u"system"};
};

} // namespace velmorix::chat
