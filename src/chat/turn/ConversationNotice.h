#pragma once

#include <QtCore/QString>

#include <exception>

namespace velmorix::chat {

struct TurnRefusal;

// What the user is told about the last failure or refusal in a conversation.
struct ConversationNotice
{
    enum class Kind {
        ChatBusy,
        SignInRequired,
        ConnectionLost,
        QuestionExpired,
        InvalidAnswer,
        Refused,
        StatusUnknown,
        Failed,
    };

    Kind kind = Kind::Failed;
    QString message;

    // The notice of any failure; callers drop cancellations before asking.
    static ConversationNotice fromError(std::exception_ptr error);
    static ConversationNotice fromRefusal(const TurnRefusal &refusal);

    static QString signInExpiredText();
    static QString genericFailureText();

    friend bool operator==(const ConversationNotice &, const ConversationNotice &) = default;
};

} // namespace velmorix::chat
