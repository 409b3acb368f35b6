#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {

// Synthesised audio of one piece of text.
struct VoiceSpeech
{
    // The server's identifier of this synthesis, when it gave one.
    std::optional<QString> requestID;
    QByteArray audio;

    friend bool operator==(const VoiceSpeech &, const VoiceSpeech &) = default;
};

} // namespace velmorix::chat
