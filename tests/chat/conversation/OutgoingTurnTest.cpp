#include "chat/conversation/OutgoingTurn.h"

#include "chat/wire/ContentAttachment.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Reply = ChatMessage::PauseReply;

// Ids "id1", "id2", … in the order they are asked for.
std::function<QString()> countingIDs()
{
    return [next = 0]() mutable -> QString { return u"id"_s + QString::number(++next); };
}

const UploadedFile report{.id = u"f1"_s,
                          .name = u"отчёт.pdf"_s,
                          .contentType = u"application/pdf"_s,
                          .size = 2048,
                          .thumbnailFileID = u"t1"_s};
const UploadedFile photo{.id = u"f2"_s, .name = u"кот.png"_s, .contentType = u"image/png"_s};

const std::vector<TurnMessage> history{
    {StoredMessage::Role::User, u"Привет"_s},
    {StoredMessage::Role::Assistant, u"Здравствуйте"_s},
};

MediaPause mediaPause(const char *payload)
{
    return *MediaPause::fromJSON(json(payload));
}

const MediaPause modelChoice =
    mediaPause(R"({"type":"media_model_select","interrupt_id":"p1","media_type":"video",)"
               R"("models":[{"id":"veo-3","label":"Veo 3"},{"id":"kling","label":"Kling"}]})");
const MediaPause imageModelChoice =
    mediaPause(R"({"type":"media_model_select","interrupt_id":"p2",)"
               R"("models":[{"id":"flux","label":"Flux"}]})");
const MediaPause inputRequest =
    mediaPause(R"({"type":"media_input_request","interrupt_id":"p3","allow_skip":true,)"
               R"("skip_answer":"__skip__","candidates":[{"file_id":"f9"}]})");

// A message of its own: the files go out as attachment tags before the text and by id, and every
// choice of the chat rides along in the metadata.
TEST(OutgoingTurnTest, SendsTheHistoryTheMessageAndTheChatsChoices)
{
    const SendContext context{.model = u"gpt-5"_s,
                              .projectID = u"p"_s,
                              .agentID = u"a"_s,
                              .workspaceID = u"w"_s,
                              .isMaskingEnabled = true,
                              .isWebSearchEnabled = true,
                              .screenDeviceID = u"d1"_s,
                              .screenOff = ScreenOffMark{u"d2"_s, ScreenOffMark::Reason::NoApps},
                              .shellDeviceID = u"d3"_s,
                              .shellFolderID = u"sf"_s};
    const OutgoingTurn turn =
        OutgoingTurn::build(u"c1"_s, context, {}, history,
                            {.text = u"Сравни файлы"_s, .files = {report, photo}}, countingIDs());

    const ContentAttachment first = ContentAttachment::fromFile(u"id2"_s, report);
    const ContentAttachment second = ContentAttachment::fromFile(u"id3"_s, photo);
    std::vector<TurnMessage> sent = history;
    sent.push_back({StoredMessage::Role::User,
                    first.tag() + u"\n\n"_s + second.tag() + u"\n\nСравни файлы"_s});
    EXPECT_EQ(turn.request, (TurnRequest{.chatID = u"c1"_s,
                                         .requestID = u"id1"_s,
                                         .model = u"gpt-5"_s,
                                         .messages = sent,
                                         .metadata = TurnMetadata{.isMaskingEnabled = true,
                                                                  .isWebSearchEnabled = true,
                                                                  .projectID = u"p"_s,
                                                                  .workspaceID = u"w"_s,
                                                                  .agentID = u"a"_s,
                                                                  .screenDeviceID = u"d1"_s,
                                                                  .screenOff = context.screenOff,
                                                                  .shellDeviceID = u"d3"_s,
                                                                  .shellFolderID = u"sf"_s},
                                         .fileIDs = {u"f1"_s, u"f2"_s}}));
    EXPECT_EQ(turn.userMessage, (ChatMessage{.id = u"user:id1"_s,
                                             .role = ChatMessage::Role::User,
                                             .text = u"Сравни файлы"_s,
                                             .attachments = {first, second}}));
    EXPECT_FALSE(turn.expectedMedia);
}

// Asking again resends the stored prompt with the files it still has: an attachment whose file
// is gone is left out, the others go out under new attachment ids.
TEST(OutgoingTurnTest, ResendsAStoredPromptWithTheFilesItStillHas)
{
    const ContentAttachment stored = ContentAttachment::fromFile(u"old-1"_s, report);
    const ContentAttachment lost{.uid = u"old-2"_s, .name = u"эскиз.txt"_s, .url = u"/x"_s};
    const struct
    {
        const char *name;
        std::vector<ContentAttachment> attachments;
        std::vector<UploadedFile> files;
    } cases[] = {
        {"a stored file and a lost one",
         {stored, lost},
         {UploadedFile{.id = u"f1"_s,
                       .name = u"отчёт.pdf"_s,
                       .contentType = u"application/pdf"_s,
                       .thumbnailFileID = u"t1"_s}}},
        {"only lost ones", {lost, lost}, {}},
        {"none", {}, {}},
    };
    for (const auto &c : cases) {
        const ChatMessage prompt{.id = u"u0"_s,
                                 .role = ChatMessage::Role::User,
                                 .text = u"Нарисуй кота"_s,
                                 .attachments = c.attachments};
        const std::vector<UploadedFile> files = OutgoingTurn::resentFiles(prompt);
        EXPECT_EQ(files, c.files) << c.name;

        const OutgoingTurn turn = OutgoingTurn::build(
            u"c1"_s, {}, {}, {}, {.text = prompt.text, .files = files}, countingIDs());
        QStringList fileIDs;
        QString content;
        for (const UploadedFile &file : files) {
            fileIDs.append(file.id);
            const ContentAttachment resent = ContentAttachment::fromFile(u"id2"_s, file);
            EXPECT_EQ(turn.userMessage.attachments, std::vector<ContentAttachment>{resent})
                << c.name;
            content += resent.tag() + u"\n\n"_s;
        }
        EXPECT_EQ(turn.request.fileIDs, fileIDs) << c.name;
        ASSERT_EQ(turn.request.messages.size(), 1u) << c.name;
        EXPECT_EQ(turn.request.messages[0].content, content + prompt.text) << c.name;
        EXPECT_EQ(turn.userMessage.attachments.size(), files.size()) << c.name;
    }
}

TEST(OutgoingTurnTest, ExcludedMediaModelsGoOutAsGiven)
{
    for (const QStringList &excluded :
         {QStringList{}, QStringList{u"veo-3"_s}, QStringList{u"veo-3"_s, u"kling"_s}}) {
        const OutgoingTurn turn =
            OutgoingTurn::build(u"c1"_s, {}, excluded, {}, {.text = u"Ещё раз"_s}, countingIDs());
        EXPECT_EQ(turn.request.metadata.excludedMediaModels, excluded);
    }
}

// An answer names what it answers and carries its files by id only; the shown message says what
// was chosen, and a chosen media model tells the reply which media to expect.
TEST(OutgoingTurnTest, AnswersNameTheirPauseAndShowWhatWasChosen)
{
    const AgentQuestion question{.interruptID = u"q1"_s, .prompt = u"Какой формат?"_s};
    const struct
    {
        const char *name;
        OutgoingTurn::Input input;
        QString interruptID;
        QString content;
        std::vector<ContentAttachment> shown;
        std::optional<Reply> reply;
        std::optional<MediaArtifact::Kind> expectedMedia;
    } cases[] = {
        {"question with a file",
         {.text = u"PDF"_s, .files = {report}, .question = question},
         u"q1"_s,
         u"PDF"_s,
         {},
         std::nullopt,
         std::nullopt},
        {"video model",
         {.text = u"veo-3"_s, .media = modelChoice},
         u"p1"_s,
         u"veo-3"_s,
         {},
         Reply{Reply::Model{u"veo-3"_s, u"Veo 3"_s}},
         MediaArtifact::Kind::Video},
        {"image model",
         {.text = u"flux"_s, .media = imageModelChoice},
         u"p2"_s,
         u"flux"_s,
         {},
         Reply{Reply::Model{u"flux"_s, u"Flux"_s}},
         MediaArtifact::Kind::Image},
        {"no such model",
         {.text = u"dall-e"_s, .media = modelChoice},
         u"p1"_s,
         u"dall-e"_s,
         {},
         std::nullopt,
         std::nullopt},
        {"input file",
         {.files = {photo}, .media = inputRequest},
         u"p3"_s,
         u""_s,
         {ContentAttachment::fromFile(u"id2"_s, photo)},
         std::nullopt,
         std::nullopt},
        {"offered file",
         {.text = u"f9"_s, .media = inputRequest},
         u"p3"_s,
         u"f9"_s,
         {},
         Reply{Reply::File{}},
         std::nullopt},
        {"skip",
         {.text = u"__skip__"_s, .media = inputRequest},
         u"p3"_s,
         u"__skip__"_s,
         {},
         Reply{Reply::File{}},
         std::nullopt},
        {"free text",
         {.text = u"сам выбери"_s, .media = inputRequest},
         u"p3"_s,
         u"сам выбери"_s,
         {},
         std::nullopt,
         std::nullopt},
    };
    for (const auto &c : cases) {
        const OutgoingTurn turn =
            OutgoingTurn::build(u"c1"_s, {}, {}, history, c.input, countingIDs());
        EXPECT_EQ(turn.request.metadata.interruptID, c.interruptID) << c.name;
        EXPECT_EQ(turn.request.messages.back(), (TurnMessage{StoredMessage::Role::User, c.content}))
            << c.name;
        EXPECT_EQ(turn.request.messages.size(), history.size() + 1) << c.name;
        QStringList fileIDs;
        for (const UploadedFile &file : c.input.files)
            fileIDs.append(file.id);
        EXPECT_EQ(turn.request.fileIDs, fileIDs) << c.name;
        EXPECT_EQ(turn.userMessage.attachments, c.shown) << c.name;
        EXPECT_EQ(turn.userMessage.pauseReply, c.reply) << c.name;
        EXPECT_EQ(turn.expectedMedia, c.expectedMedia) << c.name;
    }
}

} // namespace
} // namespace velmorix::chat
