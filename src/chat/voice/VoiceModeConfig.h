#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
}

namespace velmorix::chat {

// The chat on the server that records a voice conversation, and the credential to write it.
struct VoiceSession
{
    QString id;
    QString grant;
    friend bool operator==(const VoiceSession &, const VoiceSession &) = default;
};

// The server's voice mode settings for this user.
struct VoiceModeConfig
{
    bool isEnabled = false;
    // Said when voice mode starts.
    QString greeting;
    // The assistant's answer to questions about itself.
    QString about;
    // The answering model's name, for display.
    QString model;
    std::optional<VoiceSession> session;
    // The server named a session but gave no grant for it.
    bool isSessionBroken = false;

    // Never fails: missing or mistyped members keep their defaults.
    static VoiceModeConfig fromJSON(const JSONValue &json);

    friend bool operator==(const VoiceModeConfig &, const VoiceModeConfig &) = default;
};

} // namespace velmorix::chat
