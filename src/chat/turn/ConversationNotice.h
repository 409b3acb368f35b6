#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>
#include <vector>

namespace velmorix::chat {

struct TurnRefusal;
struct UploadedFile;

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

    // The session is gone: the user must sign in again.
    static ConversationNotice signInExpired();
    // Whether a turn runs could not be learnt.
    static ConversationNotice statusUnknown();
    // The stream broke off: after the server took the turn, or before it was known to.
    static ConversationNotice connectionLost(bool wasAdmitted);
    // The turn ended with the failure the server reported.
    static ConversationNotice turnFailed(const QString &failure);
    // The turn waits for risks to be confirmed, which only the web version offers.
    static ConversationNotice awaitingConfirmation();
    // The cancel request failed: the reply may go on on the server.
    static ConversationNotice stopUnconfirmed();
    // An answer to a question that allows only its options was none of them.
    static ConversationNotice optionRequired();
    // An answer that cannot go out as it is, and why.
    static ConversationNotice invalidAnswer(const QString &problem);

    // The first problem of a file answer to a media input request, as the user reads it.
    static std::optional<QString> mediaAnswerProblem(const QString &text,
                                                     const std::vector<UploadedFile> &files,
                                                     const std::optional<QString> &need);

    static QString signInExpiredText();
    static QString genericFailureText();

    friend bool operator==(const ConversationNotice &, const ConversationNotice &) = default;
};

} // namespace velmorix::chat
