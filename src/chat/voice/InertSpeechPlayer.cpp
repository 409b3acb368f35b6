#include "chat/voice/InertSpeechPlayer.h"

namespace velmorix::chat {

QCoro::Task<std::optional<SpeechClip>> InertSpeechPlayer::prepare(QByteArray)
{
    co_return std::nullopt;
}

} // namespace velmorix::chat
