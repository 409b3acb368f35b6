#include "chat/conversation/OutgoingTurn.h"

#include "chat/turn/TurnMessage.h"
#include "chat/wire/ContentAttachment.h"
#include "chat/wire/MediaInputCandidate.h"
#include "chat/wire/MediaModelChoice.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

OutgoingTurn OutgoingTurn::build(const QString &chatID, const SendContext &context,
                                 const QStringList &excludedMediaModels,
                                 std::vector<TurnMessage> history, const Input &input,
                                 const std::function<QString()> &newID)
{
    const QString &text = input.text;
    const std::vector<UploadedFile> &files = input.files;
    const std::optional<AgentQuestion> &question = input.question;
    const std::optional<MediaPause> &media = input.media;

    std::optional<QString> interruptID;
    if (question)
        interruptID = question->interruptID;
    else if (media)
        interruptID = media->interruptID;
    const QString requestID = newID();

    // An answer carries its files by id only; a message of its own shows and sends them as tags.
    std::vector<ContentAttachment> attachments;
    if (!interruptID) {
        for (const UploadedFile &file : files)
            attachments.push_back(ContentAttachment::fromFile(newID(), file));
    }
    std::vector<ContentAttachment> shownAttachments = attachments;
    std::optional<ChatMessage::PauseReply> reply;
    std::optional<MediaArtifact::Kind> expectedMedia;
    if (!question && media) {
        if (media->kind == MediaPause::Kind::InputRequest) {
            if (files.size() == 1 && text.isEmpty()) {
                shownAttachments = {ContentAttachment::fromFile(newID(), files.front())};
            } else if (files.empty()) {
                const std::optional<QString> skip = media->skipAnswer();
                bool isCandidate = false;
                for (const MediaInputCandidate &candidate : media->candidates())
                    isCandidate = isCandidate || candidate.fileID == text;
                if ((skip && *skip == text) || isCandidate)
                    reply = ChatMessage::PauseReply{ChatMessage::PauseReply::File{}};
            }
        } else {
            for (const MediaModelChoice &choice : media->models()) {
                if (choice.id != text)
                    continue;
                reply = ChatMessage::PauseReply{
                    ChatMessage::PauseReply::Model{choice.id, choice.label}};
                expectedMedia =
                    media->isVideo() ? MediaArtifact::Kind::Video : MediaArtifact::Kind::Image;
                break;
            }
        }
    }

    OutgoingTurn turn;
    TurnRequest &request = turn.request;
    request.chatID = chatID;
    request.requestID = requestID;
    request.model = context.model;
    request.messages = std::move(history);
    request.messages.push_back(TurnMessage::user(text, attachments));
    request.metadata = TurnMetadata{.isMaskingEnabled = context.isMaskingEnabled,
                                    .isWebSearchEnabled = context.isWebSearchEnabled,
                                    .projectID = context.projectID,
                                    .workspaceID = context.workspaceID,
                                    .agentID = context.agentID,
                                    .interruptID = interruptID,
                                    .excludedMediaModels = excludedMediaModels,
                                    .screenDeviceID = context.screenDeviceID,
                                    .screenOff = context.screenOff,
                                    .shellDeviceID = context.shellDeviceID,
                                    .shellFolderID = context.shellFolderID};
    for (const UploadedFile &file : files)
        request.fileIDs.append(file.id);

    turn.userMessage.id = u"user:"_s + requestID;
    turn.userMessage.role = ChatMessage::Role::User;
    turn.userMessage.text = text;
    turn.userMessage.attachments = std::move(shownAttachments);
    turn.userMessage.pauseReply = std::move(reply);
    turn.expectedMedia = expectedMedia;
    return turn;
}

std::vector<UploadedFile> OutgoingTurn::resentFiles(const ChatMessage &prompt)
{
    std::vector<UploadedFile> files;
    for (const ContentAttachment &attachment : prompt.attachments) {
        if (!attachment.fileID)
            continue;
        files.push_back(UploadedFile{.id = *attachment.fileID,
                                     .name = attachment.name,
                                     .contentType = attachment.mimeType,
                                     .size = std::nullopt,
                                     .thumbnailFileID = attachment.thumbnailFileID});
    }
    return files;
}

} // namespace velmorix::chat
