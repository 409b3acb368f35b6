#pragma once

#include <QtCore/QString>

#include <exception>

namespace velmorix::chat {

// One step of a streamed voice reply: the next piece of its text, or its end.
struct VoiceReplyEvent
{
    enum class Kind { Delta, Done };

    Kind kind = Kind::Done;
    // The piece of a delta; empty for done.
    QString text;

    static VoiceReplyEvent delta(QString text) { return {Kind::Delta, std::move(text)}; }
    static VoiceReplyEvent done() { return {Kind::Done, QString()}; }

    friend bool operator==(const VoiceReplyEvent &, const VoiceReplyEvent &) = default;
};

// The server's explanation of a failed reply.
struct VoiceReplyFailure : std::exception
{
    QString message;

    explicit VoiceReplyFailure(QString message) : message(std::move(message)) {}
    const char *what() const noexcept override { return "voice reply failed"; }
    friend bool operator==(const VoiceReplyFailure &a, const VoiceReplyFailure &b)
    {
        return a.message == b.message;
    }
};

} // namespace velmorix::chat
