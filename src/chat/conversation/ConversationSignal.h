#pragma once

#include <QtCore/QString>

namespace velmorix::chat {

// Tells the conversation's owner that a turn of the chat started or finished.
struct ConversationSignal
{
    enum class Kind { TurnStarted, TurnFinished };

    Kind kind = Kind::TurnStarted;
    QString chatID;

    friend bool operator==(const ConversationSignal &, const ConversationSignal &) = default;
};

} // namespace velmorix::chat
