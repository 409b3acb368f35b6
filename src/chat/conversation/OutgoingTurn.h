#pragma once

#include "chat/turn/ChatMessage.h"
#include "chat/turn/SendContext.h"
#include "chat/turn/TurnRequest.h"
#include "chat/wire/AgentQuestion.h"
#include "chat/wire/MediaArtifact.h"
#include "chat/wire/MediaPause.h"
#include "chat/wire/UploadedFile.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmorix::chat {

// One send as it leaves the conversation: the request for the server and the user's message as
// it is shown. Built from values alone, so that what goes out can be read without a server.
struct OutgoingTurn
{
    // What the user sends: the text as it goes out, the uploaded files, and the question or
    // media pause the send answers, if any.
    struct Input
    {
        QString text;
        std::vector<UploadedFile> files;
        std::optional<AgentQuestion> question;
        std::optional<MediaPause> media;
    };

    TurnRequest request;
    // Its id is "user:" and the request's id; its raw text is the request's last message.
    ChatMessage userMessage;
    // What the reply is expected to bring when the send picks a media model.
    std::optional<MediaArtifact::Kind> expectedMedia;

    // `history` is the conversation so far as the request carries it; `newID` gives the request's
    // id first, then one for each attachment.
    static OutgoingTurn build(const QString &chatID, const SendContext &context,
                              const QStringList &excludedMediaModels,
                              std::vector<TurnMessage> history, const Input &input,
                              const std::function<QString()> &newID);

    // The files of a stored prompt that go out again with it: attachments whose file is gone
    // are left out.
    static std::vector<UploadedFile> resentFiles(const ChatMessage &prompt);
};

} // namespace velmorix::chat
