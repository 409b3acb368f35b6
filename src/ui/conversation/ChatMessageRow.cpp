#include "ui/conversation/ChatMessageRow.h"

#include "chat/turn/ChatMessage.h"
#include "ui/conversation/GeneratedMedia.h"
#include "ui/conversation/MediaLinks.h"
#include "ui/conversation/ToolActionSummary.h"

#include <QtCore/QSet>
#include <QtCore/QStringView>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

using chat::ChatMessage;

// Compared as written: the extension test is case-sensitive.
constexpr std::array<QStringView, 8> imageExtensions{u"png",  u"jpg",  u"jpeg", u"gif",
                                                     u"webp", u"heic", u"tiff", u"bmp"};

bool isImageFile(const chat::ContentFile &file)
{
    return std::find(imageExtensions.cbegin(), imageExtensions.cend(), file.fileExtension) !=
           imageExtensions.cend();
}

QString rowText(const ChatMessage &message)
{
    if (!message.pauseReply)
        return message.text;
    const auto &model = std::get<ChatMessage::PauseReply::Model>(message.pauseReply->value);
    return model.label.value_or(model.id);
}

std::optional<QString> footnote(const ChatMessage::State &state)
{
    if (const auto *failed = std::get_if<ChatMessage::State::Failed>(&state.value))
        return failed->message.value_or(u"Не удалось получить ответ"_s);
    if (state.is<ChatMessage::State::Cancelled>())
        return u"Остановлено"_s;
    return std::nullopt;
}

std::vector<MediaItem> mediaItems(const ChatMessage &message,
                                  const std::optional<MediaLinks> &links)
{
    std::vector<MediaItem> items;
    items.reserve(message.media.size() + 1);
    for (const chat::MediaArtifact &artifact : message.media)
        items.push_back(mediaItem(artifact, links));
    const bool isGenerating = std::any_of(items.cbegin(), items.cend(), [](const MediaItem &item) {
        return item.state.is<MediaItem::State::Generating>();
    });
    if (message.mediaInProgress && !isGenerating) {
        items.push_back(MediaItem{
            .id = message.id + u":progress"_s,
            .kind = *message.mediaInProgress == chat::MediaArtifact::Kind::Video
                        ? MediaItem::Kind::Video
                        : MediaItem::Kind::Image,
            .state = MediaItem::State::generating(),
        });
    }
    return items;
}

// Image files become media, unless their content is shown already; either way they leave the
// file chips.
void moveImageFilesToMedia(std::vector<chat::ContentFile> &files, std::vector<MediaItem> &media,
                           const MediaBridge &bridge)
{
    QSet<QString> shown;
    for (const MediaItem &item : media) {
        if (item.content)
            shown.insert(item.content->id);
    }
    for (const chat::ContentFile &file : files) {
        if (!isImageFile(file) || shown.contains(file.fileID))
            continue;
        media.push_back(MediaItem{
            .id = u"file:"_s + file.fileID,
            .kind = MediaItem::Kind::Image,
            .state = MediaItem::State::ready(),
            .content = bridge.content(file.fileID, std::nullopt),
            .fileName = file.name,
        });
    }
    std::erase_if(files, isImageFile);
}

} // namespace

std::optional<ConversationMessage> conversationMessage(const ChatMessage &message,
                                                       const std::optional<MediaBridge> &bridge)
{
    if (message.pauseReply &&
        std::holds_alternative<ChatMessage::PauseReply::File>(message.pauseReply->value)) {
        return std::nullopt;
    }
    ConversationMessage row{
        .id = message.id,
        .role = message.role == ChatMessage::Role::Assistant ? ConversationMessage::Role::Assistant
                                                             : ConversationMessage::Role::User,
        .text = rowText(message),
        .footnote = footnote(message.state),
        .isStreaming = message.isStreaming(),
    };
    std::optional<MediaLinks> links;
    if (bridge)
        links = MediaLinks::forMessage(*bridge, message.id);
    row.media = mediaItems(message, links);

    std::vector<chat::ContentFile> files = message.files;
    if (bridge)
        moveImageFilesToMedia(files, row.media, *bridge);

    row.attachments.reserve(message.attachments.size());
    for (const chat::ContentAttachment &attachment : message.attachments) {
        row.attachments.push_back(MessageAttachment{
            .id = attachment.id(), .name = attachment.name, .isImage = attachment.isImage()});
    }
    row.files.reserve(files.size());
    for (const chat::ContentFile &file : files)
        row.files.push_back(MessageAttachment{.id = file.fileID, .name = file.name});
    for (const chat::ToolAction &action : message.actions) {
        if (std::optional<ActionSummary> step = actionSummary(action))
            row.actions.push_back(std::move(*step));
    }
    return row;
}

} // namespace velmorix::ui
