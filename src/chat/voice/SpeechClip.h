#pragma once

#include <QtCore/QUuid>

#include <memory>

namespace velmorix::chat {

// One prepared piece of speech, ready to be queued on the player that prepared it.
struct SpeechClip
{
    QUuid id;
    // The player's own decoded form of the audio; only that player reads it.
    std::shared_ptr<const void> payload;
};

} // namespace velmorix::chat
