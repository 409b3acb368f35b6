#pragma once

#include <QtCore/QString>

namespace velmorix::chat {

// What a speech socket reports before its end: a message from the server, as text, or the
// completed handshake.
struct SpeechSocketEvent
{
    enum class Kind { Text, Opened };

    Kind kind = Kind::Opened;
    // The message, for Text.
    QString text;

    static SpeechSocketEvent message(QString text) { return {Kind::Text, std::move(text)}; }
    static SpeechSocketEvent opened() { return {Kind::Opened, {}}; }

    friend bool operator==(const SpeechSocketEvent &, const SpeechSocketEvent &) = default;
};

} // namespace velmorix::chat
