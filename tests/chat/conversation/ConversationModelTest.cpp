#include "chat/conversation/ConversationModel.h"

#include "chat/conversation/ConversationPhase.h"
#include "chat/turn/ConversationNotice.h"
#include "chat/turn/TurnRefusal.h"
#include "chat/wire/ContentAttachment.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"
#include "tests/chat/conversation/ConversationTesting.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

using Kind = ConversationNotice::Kind;

ServerError serverError(int status, const QString &message, std::optional<QString> code = {})
{
    return ServerError(status, std::move(code), message, std::nullopt, std::nullopt);
}

QString dataBlock(const char *name, const QByteArray &json)
{
    const QString tag = QString::fromLatin1(name);
    return u'<' + tag + u'>' + QString::fromLatin1(json.toBase64()) + u"</"_s + tag + u'>';
}

QByteArray storedMessage(const char *id, const char *role, const QString &content)
{
    return R"({"id":")" + QByteArray(id) + R"(","role":")" + role + R"(","content":)" +
           quoted(content) + "}";
}

// A prompt with a stored file and an attachment that lost its file, a model choice that the
// user answered, and the reply it led to.
QByteArray retryHistory()
{
    const ContentAttachment stored{.uid = u"old-1"_s,
                                   .name = u"кот.png"_s,
                                   .url = u"/api/v1/files/f1/content"_s,
                                   .fileID = u"f1"_s,
                                   .thumbnailFileID = u"t1"_s,
                                   .mimeType = u"image/png"_s};
    const ContentAttachment lost{.uid = u"old-2"_s, .name = u"эскиз.txt"_s, .url = u"/x"_s};
    const QByteArray choice =
        R"({"type":"interrupt","kind":"media-model-select","interrupt_id":"p1",)"
        R"("status":"resolved","resolution":{"answer":"veo-3"}})";
    const QByteArrayList messages{
        storedMessage("u0", "user", stored.tag() + lost.tag() + u"\n\nНарисуй кота"_s),
        storedMessage("a1", "assistant",
                      u"Выберите модель"_s + dataBlock("interrupt-data", choice)),
        storedMessage("u2", "user", u"veo-3"_s),
        storedMessage("a3", "assistant", u"Видео готово"_s),
    };
    return R"({"id":"c1","title":"Кот","chat":{"messages":[)" + messages.join(',') + "]}}";
}

} // namespace

TEST(ConversationPhaseTest, StatusTexts)
{
    const struct
    {
        ConversationPhase phase;
        std::optional<QString> text;
    } cases[] = {
        {ConversationPhase::reconnecting(2, 5),
         u"Связь прервалась. Подключаемся снова: попытка 2 из 5."_s},
        {ConversationPhase::reconnecting(12, 30),
         u"Связь прервалась. Подключаемся снова: попытка 12 из 30."_s},
        {ConversationPhase::stopping(), u"Останавливаем ответ."_s},
        {ConversationPhase::idle(), std::nullopt},
        {ConversationPhase::loading(), std::nullopt},
        {ConversationPhase::responding(), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.phase.statusText(), c.text) << c.text.value_or(u"-"_s).toStdString();
    }
    EXPECT_TRUE(ConversationPhase::responding().isResponding());
    EXPECT_FALSE(ConversationPhase::reconnecting(1, 5).isResponding());
    EXPECT_NE(ConversationPhase::reconnecting(1, 5), ConversationPhase::reconnecting(2, 5));
}

TEST(ConversationNoticeTest, FromError)
{
    const struct
    {
        const char *name;
        std::exception_ptr error;
        Kind kind;
        QString message;
    } cases[] = {
        {"no token", std::make_exception_ptr(AccessTokenError()), Kind::SignInRequired,
         u"Вход истёк. Войдите заново."_s},
        {"offline", std::make_exception_ptr(APIError::connection(ConnectionFailure::Offline)),
         Kind::ConnectionLost, u"Нет подключения к интернету."_s},
        {"timed out", std::make_exception_ptr(APIError::connection(ConnectionFailure::TimedOut)),
         Kind::ConnectionLost, u"Сервер не ответил вовремя. Повторите попытку."_s},
        {"lost", std::make_exception_ptr(APIError::connection(ConnectionFailure::Lost)),
         Kind::ConnectionLost, u"Соединение с сервером прервалось."_s},
        {"unreachable",
         std::make_exception_ptr(APIError::connection(ConnectionFailure::Unreachable)),
         Kind::ConnectionLost, u"Не удалось связаться с сервером."_s},
        {"server", std::make_exception_ptr(APIError::server(serverError(500, u"Сбой базы"_s))),
         Kind::Failed, u"Сбой базы"_s},
        // A session the server no longer accepts is said as such, never shown as no history.
        {"server 401", std::make_exception_ptr(APIError::server(serverError(401, u"Unauth"_s))),
         Kind::SignInRequired, u"Вход истёк. Войдите заново."_s},
        {"malformed", std::make_exception_ptr(APIError::malformedResponse()), Kind::Failed,
         u"Сервер прислал ответ, который не удалось прочитать."_s},
        {"without a description", std::make_exception_ptr(std::runtime_error("x")), Kind::Failed,
         u"Не удалось выполнить запрос. Повторите попытку."_s},
        {"nothing", std::exception_ptr(), Kind::Failed,
         u"Не удалось выполнить запрос. Повторите попытку."_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConversationNotice::fromError(c.error), (ConversationNotice{c.kind, c.message}))
            << c.name;
}

TEST(ConversationNoticeTest, FromRefusal)
{
    const auto fromReply = [](int status, const char *body) {
        return TurnRefusal::fromServerError(ServerError::fromReply(status, body));
    };
    const struct
    {
        const char *name;
        TurnRefusal refusal;
        Kind kind;
        QString message;
    } cases[] = {
        {"busy", fromReply(409, R"({"detail":{"code":"chat_busy","message":"Чат занят"}})"),
         Kind::ChatBusy, u"Чат занят"_s},
        {"stale question with text",
         fromReply(409, R"({"detail":{"code":"interrupt_not_found","message":"Устарел"}})"),
         Kind::QuestionExpired, u"Устарел"_s},
        {"stale question", fromReply(409, R"({"code":"interrupt_not_found"})"),
         Kind::QuestionExpired,
         u"Этот вопрос агента уже неактуален: ответьте на текущий вопрос или напишите «стоп»."_s},
        {"resolved", fromReply(409, R"({"code":"interrupt_already_resolved"})"),
         Kind::QuestionExpired, u"На этот вопрос уже ответили."_s},
        {"pause expired", fromReply(409, R"({"code":"pause_expired"})"), Kind::QuestionExpired,
         u"Время ответа на этот вопрос истекло. Задайте вопрос заново."_s},
        {"confirmation",
         fromReply(
             409,
             R"({"detail":{"code":"WORKFLOW_CONFIRMATION_REQUIRED","message":"Подтвердите"}})"),
         Kind::Refused, u"Подтвердите"_s},
        {"channel paused",
         fromReply(409, R"({"detail":{"code":"agent_channel_paused","message":"Пауза"}})"),
         Kind::Refused, u"Пауза"_s},
        {"forbidden", fromReply(403, R"({"detail":"нет"})"), Kind::Refused,
         u"Писать в этот чат нельзя: он принадлежит другому человеку."_s},
        {"rejected", fromReply(422, R"({"detail":"Слишком длинно"})"), Kind::Refused,
         u"Слишком длинно"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConversationNotice::fromRefusal(c.refusal),
                  (ConversationNotice{c.kind, c.message}))
            << c.name;
}

TEST(ConversationModelTest, MediaAnswerProblems)
{
    const auto file = [](std::optional<QString> type) {
        return UploadedFile{.id = u"f1"_s, .name = u"a"_s, .contentType = std::move(type)};
    };
    const QString video = u"Сюда нужно видео: приложите видеофайл."_s;
    const QString image = u"Сюда нужно изображение: приложите картинку."_s;
    const QString either = u"Сюда нужно изображение или видео."_s;
    const struct
    {
        const char *name;
        QString text;
        std::vector<UploadedFile> files;
        std::optional<QString> need;
        std::optional<QString> problem;
    } cases[] = {
        {"two files and text",
         u"x"_s,
         {file(u"video/mp4"_s), file(u"video/mp4"_s)},
         u"input_video"_s,
         u"Сейчас нужен один файл: оставьте во вложениях только его."_s},
        {"text",
         u"x"_s,
         {file(u"video/mp4"_s)},
         u"input_video"_s,
         u"Сейчас нужен только файл: текст к нему не передаётся. Уберите текст и отправьте файл."_s},
        {"no file", {}, {}, u"input_video"_s, std::nullopt},
        {"capital video", {}, {file(u"Video/MP4"_s)}, u"input_video"_s, std::nullopt},
        {"image for video", {}, {file(u"image/png"_s)}, u"input_video"_s, video},
        {"no type", {}, {file(std::nullopt)}, u"input_video"_s, std::nullopt},
        {"empty type", {}, {file(u""_s)}, u"start_image"_s, std::nullopt},
        {"video for image", {}, {file(u"video/mp4"_s)}, u"reference_image"_s, image},
        {"image for end", {}, {file(u"image/jpeg"_s)}, u"end_image"_s, std::nullopt},
        {"pdf for anything", {}, {file(u"application/pdf"_s)}, std::nullopt, either},
        {"video for anything", {}, {file(u"video/webm"_s)}, u"other"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConversationNotice::mediaAnswerProblem(c.text, c.files, c.need), c.problem)
            << c.name;
}

TEST(ConversationModelTest, TitleFromText)
{
    const QString sixtyOne = QString(61, u'я');
    const struct
    {
        QString text;
        std::optional<QString> title;
    } cases[] = {
        {u"Привет\nкак дела"_s, u"Привет"_s},
        {u"\n\r\n  Первая  \u2028вторая"_s, u"Первая"_s},
        {u"a\u0085b"_s, u"a"_s},
        {sixtyOne, QString(60, u'я')},
        {u"   \n"_s, std::nullopt},
        {u""_s, std::nullopt},
        // Sixty characters as the user sees them: an accented letter is not cut in two.
        {QString(59, u'a') + u"e\u0301z"_s, QString(59, u'a') + u"e\u0301"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ConversationModel::titleFromText(c.text), c.title) << c.text.toStdString();
    }
}

// An unchanged message is not told; a row whose content was released for a streaming delta is
// told even when the new message equals the old one, since it showed nothing meanwhile.
TEST(ConversationMessagesTest, ReplaceTellsOnlyChangesAndAlwaysAfterARelease)
{
    ConversationMessages list;
    list.assign(
        {ChatMessage{.id = u"a"_s, .text = u"Раз"_s}, ChatMessage{.id = u"b"_s, .text = u"Два"_s}});
    RowChanges rows(&list);
    const ChatMessage same{.id = u"b"_s, .text = u"Два"_s};

    list.replace(1, same);
    EXPECT_TRUE(rows.changed.empty());

    list.updateRow(1, [&same] { return same; });
    EXPECT_EQ(rows.changed, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(list.at(1).text, u"Два"_s);

    // The release is used up by that replace.
    list.replace(1, same);
    EXPECT_EQ(rows.changed.size(), 1u);
    list.replace(1, ChatMessage{.id = u"b"_s, .text = u"Два, три"_s});
    EXPECT_EQ(rows.changed.size(), 2u);
}

TEST(ConversationModelTest, MessageIDFromRunID)
{
    const struct
    {
        std::optional<QString> runID;
        std::optional<QString> messageID;
    } cases[] = {
        {u"c1:m42"_s, u"m42"_s},    {u"c1:"_s, std::nullopt},     {u"c2:m42"_s, std::nullopt},
        {u"c1m42"_s, std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ConversationModel::messageIDFromRunID(u"c1"_s, c.runID), c.messageID);
    }
}

using ConversationStateTest = ConversationFixture;

TEST_F(ConversationStateTest, NewChatLoadsNothing)
{
    auto model = makeModel(true);
    model->load();
    EXPECT_EQ(model->phase(), ConversationPhase::idle());
    EXPECT_FALSE(model->notice());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(model->canSend());
    EXPECT_TRUE(model->canStartTurn());
    EXPECT_FALSE(model->isTurnActive());
    EXPECT_FALSE(model->takeUnsentDraft());
}

TEST_F(ConversationStateTest, UnknownChatLoadsEmptyWithoutNotice)
{
    server.on("GET", chatPath).reply(ScriptedReply::json(404, R"({"detail":"Not found"})"));
    auto model = makeModel();
    model->load();
    EXPECT_EQ(model->phase(), ConversationPhase::loading());
    runToEnd(model->loadFinished({}));
    EXPECT_EQ(model->phase(), ConversationPhase::idle());
    EXPECT_FALSE(model->notice());
    EXPECT_TRUE(model->messages().empty());
    // The running-turn check still follows.
    EXPECT_EQ(server.requestsTo(currentPath).size(), 1);
}

TEST_F(ConversationStateTest, ExpiredSessionIsNoEmptyChat)
{
    server.on("GET", chatPath).reply(ScriptedReply::json(401, R"({"detail":"Unauthorized"})"));
    auto model = makeModel();
    model->load();
    runToEnd(model->loadFinished({}));
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(*model->notice(),
              (ConversationNotice{Kind::SignInRequired, u"Вход истёк. Войдите заново."_s}));
    EXPECT_EQ(model->phase(), ConversationPhase::idle());
}

TEST_F(ConversationStateTest, FailedLoadKeepsMessagesAndTellsWhy)
{
    history.count = 3;
    auto model = loadedModel();
    ASSERT_EQ(model->messages().size(), 3u);
    server.on("GET", chatPath).reply(ScriptedReply::json(500, R"({"detail":"Сбой базы"})"));
    model->load();
    runToEnd(model->loadFinished({}));
    EXPECT_EQ(model->messages().size(), 3u);
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(*model->notice(), (ConversationNotice{Kind::Failed, u"Сбой базы"_s}));
    model->dismissNotice();
    EXPECT_FALSE(model->notice());
}

using ConversationRetryTest = ConversationFixture;

// Asking again for a reply resends the prompt before it, past the answer to the model choice,
// with its stored text and the attachments that still have their files.
TEST_F(ConversationRetryTest, ResendsTheStoredPromptWithItsFilesAndTheExcludedModel)
{
    server.on("GET", chatPath).reply(ScriptedReply::json(200, retryHistory()));
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({dataEvent(R"({"type":"start","messageId":"a5"})"),
                                           textDelta(u"Другое видео"_s), doneEvent()}));
    const struct
    {
        std::optional<QString> excluded;
        QByteArray sentExclusions;
    } cases[] = {
        {u"veo-3"_s, R"(["veo-3"])"},
        // None excluded: the member is left out.
        {std::nullopt, "null"},
    };
    qsizetype sent = 0;
    for (const auto &c : cases) {
        auto model = loadedModel();
        ASSERT_EQ(shownIDs(*model), (QStringList{u"u0"_s, u"a1"_s, u"u2"_s, u"a3"_s}));
        const ChatMessage prompt = model->messages()[0];
        ASSERT_EQ(prompt.text, u"Нарисуй кота"_s);
        ASSERT_EQ(prompt.attachments.size(), 2u);

        model->retry(u"a3"_s, c.excluded);
        // Busy now: a second ask does nothing.
        model->retry(u"a3"_s, c.excluded);

        ASSERT_EQ(model->messages().size(), 6u);
        const ChatMessage resent = model->messages()[4];
        EXPECT_EQ(resent.text, prompt.text);
        ASSERT_EQ(resent.attachments.size(), 1u);
        const ContentAttachment &file = resent.attachments[0];
        EXPECT_NE(file.uid, u"old-1"_s);
        EXPECT_EQ(file.fileID, u"f1"_s);
        EXPECT_EQ(file.name, u"кот.png"_s);
        EXPECT_EQ(file.mimeType, u"image/png"_s);
        EXPECT_EQ(file.thumbnailFileID, u"t1"_s);
        ASSERT_TRUE(runEventsUntil([&] {
            return model->phase() == ConversationPhase::idle() &&
                   server.requestsTo(turnPath).size() == sent + 1;
        }));

        const JSONValue body = turnBody(sent++);
        EXPECT_EQ(body[u"metadata"][u"excluded_media_models"].encode(), c.sentExclusions);
        EXPECT_EQ(body[u"files"].encode(), R"([{"id":"f1"}])");
        const JSONValue::Array *messages = body[u"messages"].arrayValue();
        ASSERT_TRUE(messages && messages->size() == 5);
        EXPECT_EQ(messages->back()[u"content"].stringValue(), file.tag() + u"\n\n"_s + prompt.text);
    }
}

TEST_F(ConversationRetryTest, DoesNothingWithoutAPromptToResend)
{
    server.on("GET", chatPath).reply(ScriptedReply::json(200, retryHistory()));
    auto model = loadedModel();
    for (const QString &id : {u"u0"_s, u"missing"_s}) {
        model->retry(id, u"veo-3"_s);
        EXPECT_EQ(model->messages().size(), 4u) << id.toStdString();
        EXPECT_EQ(model->phase(), ConversationPhase::idle()) << id.toStdString();
    }
    EXPECT_TRUE(server.requestsTo(turnPath).isEmpty());
}

TEST_F(ConversationStateTest, ReleasingTheModelWhileLoadingTouchesNothing)
{
    server.on("GET", chatPath).reply(ScriptedReply::stall());
    auto model = makeModel();
    model->load();
    ASSERT_TRUE(server.waitForRequests(1));
    model.reset();
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

} // namespace velmorix::chat
