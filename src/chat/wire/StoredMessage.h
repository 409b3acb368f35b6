#pragma once

#include "chat/wire/WireEnum.h"
#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::chat {

// One message of a chat's stored history. Its role is also the role of a turn's messages.
struct StoredMessage
{
    enum class Role { User, Assistant };

    std::optional<QString> id;
    Role role = Role::User;
    // Possibly empty.
    QString content;
    std::optional<QString> model;
    bool isAutoModel = false;
    // The server's status word, kept as text.
    std::optional<QString> status;
    // The file stop notices as they came, for the conversation to read.
    std::vector<JSONValue> fileNotices;

    // None unless "role" is exactly "user" or "assistant". When "versions" holds elements the
    // last one is the message as it now stands: its content, model, model mode and file notices
    // come first, the message's own members only where that version lacks them.
    static std::optional<StoredMessage> fromJSON(const JSONValue &json);

    friend bool operator==(const StoredMessage &, const StoredMessage &) = default;
};

template <>
struct WireNames<StoredMessage::Role>
{
    static constexpr std::array<std::u16string_view, 2> names{u"user", u"assistant"};
};

} // namespace velmorix::chat
