#include "chat/voice/VoiceMessage.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

QString wireText(VoiceMessage::Role role)
{
    return role == VoiceMessage::Role::User ? u"user"_s : u"assistant"_s;
}

std::optional<VoiceMessage::Role> voiceRoleFromWire(QStringView text)
{
    if (text == u"user")
        return VoiceMessage::Role::User;
    if (text == u"assistant")
        return VoiceMessage::Role::Assistant;
    return std::nullopt;
}

} // namespace velmorix::chat
