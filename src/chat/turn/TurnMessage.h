#pragma once

#include "chat/wire/StoredMessage.h"

#include <QtCore/QString>

#include <vector>

namespace velmorix::chat {

struct ContentAttachment;

// One message of the conversation as the model is to see it in a turn request.
struct TurnMessage
{
    StoredMessage::Role role = StoredMessage::Role::User;
    QString content;

    // The new user message: each attachment's tag, then the text when not empty, one blank line
    // between the parts. The text is sent as typed, untrimmed.
    static TurnMessage user(const QString &text, const std::vector<ContentAttachment> &attachments);

    friend bool operator==(const TurnMessage &, const TurnMessage &) = default;
};

} // namespace velmorix::chat
