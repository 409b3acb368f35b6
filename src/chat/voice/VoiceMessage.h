#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace velmorix::chat {

// One message of a voice conversation as the reply request carries it.
struct VoiceMessage
{
    enum class Role { User, Assistant };

    Role role = Role::User;
    QString content;

    friend bool operator==(const VoiceMessage &, const VoiceMessage &) = default;
};

// "user", "assistant".
QString wireText(VoiceMessage::Role role);
// Exact; any other text gives none.
std::optional<VoiceMessage::Role> voiceRoleFromWire(QStringView text);

} // namespace velmorix::chat
