#include "ui/conversation/ChatMessageRow.h"

#include "chat/turn/ChatMessage.h"
#include "tests/ui/conversation/ConversationFixtures.h"
#include "ui/conversation/OccurrenceKeys.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using chat::ChatMessage;
using chat::MediaArtifact;
using testing::bridgeOver;
using testing::command;
using testing::content;
using testing::FakeMediaService;

MediaBridge bridge()
{
    return bridgeOver(std::make_shared<FakeMediaService>());
}

ChatMessage reply(ChatMessage::State::Value state = ChatMessage::State::Complete{})
{
    return ChatMessage{.id = u"m1"_s,
                       .role = ChatMessage::Role::Assistant,
                       .text = u"Вот **ответ**"_s,
                       .state = {std::move(state)}};
}

TEST(ChatMessageRowTest, AReplyBecomesARowOfItsTextAttachmentsFilesAndSteps)
{
    ChatMessage message = reply(ChatMessage::State::Streaming{});
    message.attachments = {
        {.uid = u"u1"_s,
         .name = u"photo.heic"_s,
         .url = u"/api/v1/files/f1/content"_s,
         .fileID = u"f1"_s,
         .mimeType = u"IMAGE/HEIC"_s},
        {.name = u"plan.pdf"_s,
         .url = u"/api/v1/files/f2/content"_s,
         .fileID = u"f2"_s,
         .mimeType = u"application/pdf"_s},
        {.name = u"link.txt"_s, .url = u"https://example.org/link.txt"_s},
    };
    message.files = {{u"f3"_s, u"table.csv"_s}};
    message.actions = {
        {.name = u"todo"_s, .status = chat::ToolAction::Status::Done},
        {.name = u"read_file"_s,
         .status = chat::ToolAction::Status::Done,
         .runID = u"r1"_s,
         .detail = chat::ToolDetail{.path = u"a.md"_s}},
        {.name = u"ask_user"_s, .status = chat::ToolAction::Status::Running},
        {.name = u"bash"_s,
         .status = chat::ToolAction::Status::Running,
         .runID = u"r2"_s,
         .detail = chat::ToolDetail{.command = u"make"_s}},
    };
    const std::optional<ConversationMessage> row = conversationMessage(message, bridge());
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, (ConversationMessage{
                        .id = u"m1"_s,
                        .role = ConversationMessage::Role::Assistant,
                        .text = u"Вот **ответ**"_s,
                        .attachments = {{u"u1"_s, u"photo.heic"_s, true},
                                        {u"f2"_s, u"plan.pdf"_s, false},
                                        {u"https://example.org/link.txt"_s, u"link.txt"_s, false}},
                        .files = {{u"f3"_s, u"table.csv"_s, false}},
                        .actions = {{.id = u"r1"_s,
                                     .kind = ActionSummary::Kind::Read,
                                     .title = u"Прочитал a.md"_s,
                                     .state = ActionSummary::State::Done},
                                    {.id = u"r2"_s,
                                     .kind = ActionSummary::Kind::Command,
                                     .title = u"make"_s,
                                     .isCode = true,
                                     .state = ActionSummary::State::Running}},
                        .isStreaming = true,
                    }));

    ChatMessage user{.id = u"u9"_s, .role = ChatMessage::Role::User, .text = u"Привет"_s};
    user.actions = {{.name = u"todo"_s}, {.name = u"ask_user"_s}};
    const std::optional<ConversationMessage> userRow = conversationMessage(user, std::nullopt);
    ASSERT_TRUE(userRow);
    EXPECT_EQ(userRow->role, ConversationMessage::Role::User);
    EXPECT_EQ(userRow->text, u"Привет"_s);
    EXPECT_TRUE(userRow->actions.empty());
}

TEST(ChatMessageRowTest, AnAnswerToAMediaPauseShowsTheChosenModelAndAFileGivesNoRow)
{
    using Reply = ChatMessage::PauseReply;
    struct Case
    {
        const char *name;
        Reply::Value reply;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"model with a label", Reply::Model{u"veo-3"_s, u"Veo 3"_s}, u"Veo 3"_s},
        {"model without a label", Reply::Model{u"veo-3"_s, std::nullopt}, u"veo-3"_s},
        {"file", Reply::File{}, std::nullopt},
    };
    for (const Case &row : cases) {
        ChatMessage message{.id = u"u1"_s, .text = u"veo-3"_s, .pauseReply = Reply{row.reply}};
        const std::optional<ConversationMessage> mapped = conversationMessage(message, bridge());
        const std::optional<QString> text =
            mapped ? std::optional(mapped->text) : std::optional<QString>();
        EXPECT_EQ(text, row.text) << row.name;
    }
}

TEST(ChatMessageRowTest, TheFootnoteAndStreamingFlagFollowTheState)
{
    using S = ChatMessage::State;
    struct Case
    {
        const char *name;
        S::Value state;
        std::optional<QString> footnote;
        bool isStreaming;
    };
    const Case cases[] = {
        {"failed with a message", S::Failed{u"Превышен лимит запросов"_s},
         u"Превышен лимит запросов"_s, false},
        {"failed without a message", S::Failed{}, u"Не удалось получить ответ"_s, false},
        {"cancelled", S::Cancelled{}, u"Остановлено"_s, false},
        {"complete", S::Complete{}, std::nullopt, false},
        {"streaming", S::Streaming{}, std::nullopt, true},
        {"awaiting an answer", S::AwaitingAnswer{}, std::nullopt, false},
    };
    for (const Case &row : cases) {
        const std::optional<ConversationMessage> mapped =
            conversationMessage(reply(row.state), std::nullopt);
        ASSERT_TRUE(mapped) << row.name;
        EXPECT_EQ(mapped->footnote, row.footnote) << row.name;
        EXPECT_EQ(mapped->isStreaming, row.isStreaming) << row.name;
    }
}

TEST(ChatMessageRowTest, AProgressPlaceholderStandsInOnlyWhileNoItemIsGenerating)
{
    const MediaArtifact running{.kind = MediaArtifact::Kind::Video,
                                .status = MediaArtifact::Status::Pending,
                                .predictionID = u"p1"_s};
    const MediaArtifact done{.fileID = u"g1"_s, .url = u"/api/v1/files/g1/content"_s};

    ChatMessage generating = reply(ChatMessage::State::Streaming{});
    generating.mediaInProgress = MediaArtifact::Kind::Video;
    generating.media = {done, running};
    const std::optional<ConversationMessage> withRunning =
        conversationMessage(generating, bridge());
    ASSERT_TRUE(withRunning);
    ASSERT_EQ(withRunning->media.size(), 2u);
    EXPECT_EQ(withRunning->media[1].id, u"prediction:p1"_s);

    ChatMessage finished = generating;
    finished.media = {done};
    finished.files = {{u"f7"_s, u"sketch.png"_s}};
    const std::optional<ConversationMessage> withPlaceholder =
        conversationMessage(finished, bridge());
    ASSERT_TRUE(withPlaceholder);
    QStringList ids;
    for (const MediaItem &item : withPlaceholder->media)
        ids.append(item.id);
    EXPECT_EQ(ids, (QStringList{u"file:g1"_s, u"m1:progress"_s, u"file:f7"_s}));
    EXPECT_EQ(withPlaceholder->media[1], (MediaItem{.id = u"m1:progress"_s,
                                                    .kind = MediaItem::Kind::Video,
                                                    .state = MediaItem::State::generating()}));
}

TEST(ChatMessageRowTest, ImageFilesBecomeMediaOnlyWithABridgeAndNeverTwice)
{
    ChatMessage message = reply();
    message.media = {MediaArtifact{.fileID = u"f1"_s, .url = u"/api/v1/files/f1/content"_s}};
    chat::ContentFile capitals{u"f3"_s, u"SCAN.PNG"_s};
    capitals.fileExtension = u"PNG"_s;
    message.files = {
        {u"f1"_s, u"already-shown.png"_s}, {u"f2"_s, u"photo.png"_s},  capitals,
        {u"f4"_s, u"report.pdf"_s},        {u"f5"_s, u"tiles.webp"_s},
    };

    const std::optional<ConversationMessage> withBridge = conversationMessage(message, bridge());
    ASSERT_TRUE(withBridge);
    const auto fileImage = [](QString fileID, QString name) {
        return MediaItem{.id = u"file:"_s + fileID,
                         .state = MediaItem::State::ready(),
                         .content = content(fileID),
                         .fileName = std::move(name)};
    };
    EXPECT_EQ(withBridge->media, (std::vector<MediaItem>{
                                     {.id = u"file:f1"_s,
                                      .state = MediaItem::State::ready(),
                                      .content = content(u"f1"_s),
                                      .retry = command(u"retry:m1:"_s)},
                                     fileImage(u"f2"_s, u"photo.png"_s),
                                     fileImage(u"f5"_s, u"tiles.webp"_s),
                                 }));
    EXPECT_EQ(withBridge->files, (std::vector<MessageAttachment>{
                                     {u"f3"_s, u"SCAN.PNG"_s, false},
                                     {u"f4"_s, u"report.pdf"_s, false},
                                 }));

    const std::optional<ConversationMessage> withoutBridge =
        conversationMessage(message, std::nullopt);
    ASSERT_TRUE(withoutBridge);
    ASSERT_EQ(withoutBridge->media.size(), 1u);
    EXPECT_EQ(withoutBridge->media[0].content, std::nullopt);
    EXPECT_EQ(withoutBridge->files.size(), 5u);
}

TEST(ChatMessageRowTest, MediaRetriesNameTheMessageTheyBelongTo)
{
    ChatMessage message = reply();
    message.id = u"m7"_s;
    message.media = {MediaArtifact{.status = MediaArtifact::Status::Failed,
                                   .modelID = u"flux"_s,
                                   .failureClass = MediaArtifact::FailureClass::Moderation,
                                   .fallbackID = u"m7:0"_s}};
    const std::optional<ConversationMessage> row = conversationMessage(message, bridge());
    ASSERT_TRUE(row);
    ASSERT_EQ(row->media.size(), 1u);
    EXPECT_EQ(row->media[0].retry, command(u"retry:m7:flux"_s));
}

TEST(ChatMessageRowTest, RepeatedIdsKeepEveryElementUnderItsOwnKey)
{
    ChatMessage message = reply();
    message.actions = {
        {.name = u"bash"_s, .status = chat::ToolAction::Status::Done},
        {.name = u"bash"_s, .status = chat::ToolAction::Status::Running},
    };
    message.files = {{u"f1"_s, u"a.txt"_s}, {u"f1"_s, u"a.txt"_s}};
    message.attachments = {{.uid = u"x"_s, .name = u"one"_s}, {.uid = u"x"_s, .name = u"two"_s}};
    const std::optional<ConversationMessage> row = conversationMessage(message, std::nullopt);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->actions.size(), 2u);
    EXPECT_EQ(row->actions[0].id, row->actions[1].id);
    EXPECT_EQ(keyedByOccurrence(row->actions), (QStringList{u"/tool:bash"_s, u"/tool:bash#1"_s}));
    EXPECT_EQ(keyedByOccurrence(row->files), (QStringList{u"f1"_s, u"f1#1"_s}));
    EXPECT_EQ(keyedByOccurrence(row->attachments), (QStringList{u"x"_s, u"x#1"_s}));
}

} // namespace
} // namespace velmorix::ui
