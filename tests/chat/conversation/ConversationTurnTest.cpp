#include "chat/content/MessageContent.h"
#include "chat/conversation/ConversationModel.h"
#include "tests/chat/conversation/ConversationTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::chat {

namespace {

const QString cancelledBeforeStopText =
    u"Не удалось остановить ответ: он может продолжаться на сервере."_s;

QString dataBlock(const char *name, const QByteArray &json)
{
    const QString tag = QString::fromLatin1(name);
    return u'<' + tag + u'>' + QString::fromLatin1(json.toBase64()) + u"</"_s + tag + u'>';
}

// Bytes of the events, plus `into` bytes of the next one: a cut there falls inside a chunk,
// which the client always reports as a broken reply.
qsizetype cutInside(const QList<SseEvent> &whole, qsizetype into)
{
    qsizetype bytes = into;
    for (const SseEvent &event : whole)
        bytes += event.encoded().size();
    return bytes;
}

const QByteArray questionJSON =
    R"({"type":"clarification_request","interrupt_id":"q1","prompt":"Какой формат?",)"
    R"("options":["Да","Нет"],"allow_free_text":false})";
const QByteArray mediaPauseJSON =
    R"({"type":"media_model_select","interrupt_id":"p1","media_type":"video",)"
    R"("models":[{"id":"veo-3","label":"Veo 3"},{"id":"kling","label":"Kling"}]})";

QString lastText(const ConversationModel &model)
{
    return model.messages().empty() ? QString() : model.messages().back().text;
}

class ConversationTurnTest : public ConversationFixture
{
protected:
    void recordPhases(ConversationModel &model)
    {
        QObject::connect(&model, &ConversationModel::phaseChanged, &model,
                         [this, &model] { phases.push_back(model.phase()); });
    }

    bool waitUntilIdle(const ConversationModel &model)
    {
        return runEventsUntil(
            [&] { return !phases.empty() && model.phase() == ConversationPhase::idle(); });
    }

    QList<RecordedRequest> posts(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requestsTo(path)) {
            if (request.method == "POST")
                found.append(request);
        }
        return found;
    }

    std::vector<ConversationPhase> phases;
};

} // namespace

TEST_F(ConversationTurnTest, SendsTextWithAnAttachmentAndTitlesTheChat)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({dataEvent(R"({"type":"start","messageId":"m1"})"),
                                           textDelta(u"Готово"_s), doneEvent()}));
    auto model = makeModel(true, true, SendContext{.model = u"gpt-x"_s, .projectID = u"p1"_s});
    recordPhases(*model);
    const std::vector<UploadedFile> files{
        {.id = u"f1"_s, .name = u"plan.pdf"_s, .contentType = u"application/pdf"_s, .size = 10}};
    model->send(u"  Первая строка\nвторая  "_s, files);

    // Shown at once, before the server has heard anything.
    ASSERT_EQ(model->messages().size(), 2u);
    const ChatMessage user = model->messages()[0];
    EXPECT_TRUE(user.id.startsWith(u"user:"_s));
    EXPECT_EQ(user.text, u"Первая строка\nвторая"_s);
    ASSERT_EQ(user.attachments.size(), 1u);
    EXPECT_EQ(user.attachments[0].fileID, u"f1"_s);
    EXPECT_EQ(user.attachments[0].url, u"/api/v1/files/f1/content"_s);
    EXPECT_TRUE(model->messages()[1].isStreaming());
    EXPECT_EQ(model->messages()[1].model, u"gpt-x"_s);
    EXPECT_EQ(model->phase(), ConversationPhase::responding());

    ASSERT_TRUE(waitUntilIdle(*model));
    EXPECT_EQ(lastText(*model), u"Готово"_s);
    EXPECT_TRUE(model->messages().back().state.is<ChatMessage::State::Complete>());

    const auto renames = posts(chatPath);
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames[0].method, "POST");
    EXPECT_EQ(JSONValue::parseData(renames[0].body)[u"chat"][u"title"].stringValue(),
              u"Первая строка"_s);
    const JSONValue body = turnBody();
    EXPECT_EQ(body[u"model"].stringValue(), u"gpt-x"_s);
    EXPECT_EQ(body[u"files"].encode(), R"([{"id":"f1"}])");
    EXPECT_EQ(body[u"metadata"][u"project_id"].stringValue(), u"p1"_s);
    EXPECT_EQ(body[u"request_id"].stringValue(), user.id.mid(5));
    const JSONValue::Array *sent = body[u"messages"].arrayValue();
    ASSERT_TRUE(sent && sent->size() == 1);
    const QString content = sent->front()[u"content"].stringValue().value_or(QString());
    EXPECT_TRUE(content.startsWith(u"<attachment "_s));
    EXPECT_TRUE(content.endsWith(u"\n\nПервая строка\nвторая"_s));
    EXPECT_EQ(model->rawContent(user.id), content);
    EXPECT_EQ(received,
              (std::vector<ConversationSignal>{{ConversationSignal::Kind::TurnStarted, chatID},
                                               {ConversationSignal::Kind::TurnFinished, chatID}}));

    // A later send carries what was said before and renames nothing.
    phases.clear();
    model->send(u"Ещё"_s, {});
    ASSERT_TRUE(waitUntilIdle(*model));
    EXPECT_EQ(posts(chatPath).size(), 1);
    const JSONValue secondBody = turnBody(1);
    const JSONValue::Array *second = secondBody[u"messages"].arrayValue();
    ASSERT_TRUE(second && second->size() == 3);
    EXPECT_EQ((*second)[0][u"content"].stringValue(), content);
    EXPECT_EQ((*second)[1][u"content"].stringValue(), u"Готово"_s);
    EXPECT_EQ((*second)[2][u"content"].stringValue(), u"Ещё"_s);
}

TEST_F(ConversationTurnTest, StreamsThreeHundredChunksIntoOneRow)
{
    const QByteArray agents = R"([{"id":"a1","name":"Поиск","status":"running"}])";
    QString text = u"<thinking>План ответа</thinking>Вот отчёт "_s +
                   dataBlock("agents-data", agents) +
                   u" и файл [Отчёт.pdf](/api/v1/files/3f2a-99/content). "_s;
    while (text.size() < 300)
        text += u"Ещё текст. "_s;
    text.truncate(300);
    QList<SseEvent> events;
    for (qsizetype at = 0; at < text.size(); ++at)
        events.append(textDelta(text.mid(at, 1)));
    events.append(doneEvent());
    ASSERT_EQ(events.size(), 301);
    ScriptedReply reply = ScriptedReply::eventStream(events);
    reply.pausing(0ms);
    server.on("POST", turnPath).reply(reply);

    auto model = makeModel(true);
    recordPhases(*model);
    RowChanges rows(model->messageList());
    model->send(u"Отчёт"_s, {});
    ASSERT_TRUE(waitUntilIdle(*model));

    const MessageContent whole = MessageContent::parsing(text, false);
    const ChatMessage &replyMessage = model->messages().back();
    EXPECT_EQ(replyMessage.text, whole.text);
    EXPECT_EQ(replyMessage.reasoning.size(), 1u);
    EXPECT_EQ(replyMessage.files, whole.files);
    ASSERT_EQ(replyMessage.agents.size(), 1u);
    EXPECT_EQ(replyMessage.agents[0].name, u"Поиск"_s);
    EXPECT_FALSE(replyMessage.text.contains(u"agents-data"_s));
    EXPECT_EQ(model->rawContent(replyMessage.id), text);

    // Two rows appeared at the send; after that only the reply row changed, never the list.
    EXPECT_EQ(rows.inserted, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
    EXPECT_TRUE(rows.removed.empty());
    EXPECT_EQ(rows.resets, 0);
    EXPECT_GT(rows.changed.size(), 100u);
    for (const auto &changed : rows.changed) {
        EXPECT_EQ(changed, (std::pair<int, int>{1, 1}));
    }
}

// Whenever the streaming row is told changed, it shows what a parse of the whole text so far
// shows: the deltas parsed one by one and the row updated without comparison lose nothing.
TEST_F(ConversationTurnTest, StreamingRowAlwaysShowsTheWholeTextsContent)
{
    const QByteArray agents = R"([{"id":"a1","name":"Поиск","status":"running"}])";
    const QString text = u"<thinking>Сначала план\nпотом ответ</thinking>Вот отчёт "_s +
                         dataBlock("agents-data", agents) +
                         u" и файл [Отчёт.pdf](/api/v1/files/3f2a-99/content). Конец."_s;
    QList<SseEvent> events;
    for (qsizetype at = 0; at < text.size(); at += 3)
        events.append(textDelta(text.mid(at, 3)));
    events.append(doneEvent());
    ScriptedReply reply = ScriptedReply::eventStream(events);
    reply.pausing(0ms);
    server.on("POST", turnPath).reply(reply);

    auto model = makeModel(true);
    recordPhases(*model);
    int checked = 0;
    QStringList mismatches;
    QObject::connect(model->messageList(), &QAbstractItemModel::dataChanged, model.get(), [&] {
        const ChatMessage &shown = model->messages().back();
        if (!shown.isStreaming())
            return;
        const MessageContent whole =
            MessageContent::parsing(model->rawContent(shown.id).value_or(QString()), true);
        ++checked;
        if (shown.text != whole.text || shown.reasoning != whole.reasoning ||
            shown.files != whole.files || shown.attachments != whole.attachments)
            mismatches.append(shown.text);
    });
    model->send(u"Отчёт"_s, {});
    ASSERT_TRUE(waitUntilIdle(*model));

    EXPECT_GT(checked, 20);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(u" | "_s).toStdString();
    EXPECT_EQ(lastText(*model), MessageContent::parsing(text, false).text);
}

TEST_F(ConversationTurnTest, ResumesADroppedStreamWithoutRepeatingText)
{
    const QList<SseEvent> before{textDelta(u"Раз "_s, "1"), textDelta(u"два "_s, "2"),
                                 textDelta(u"три"_s, "3")};
    QList<SseEvent> sent = before;
    sent.append(textDelta(u" четыре"_s, "4"));
    ScriptedReply cut = ScriptedReply::eventStream(sent);
    cut.cutAfter(cutInside(before, 5));
    server.on("POST", turnPath).reply(cut);
    server.on("GET", resumePath)
        .reply(ScriptedReply::eventStream({textDelta(u" четыре"_s, "4"), doneEvent("5")}));

    auto model = makeModel(true);
    recordPhases(*model);
    model->send(u"Считай"_s, {});
    ASSERT_TRUE(waitUntilIdle(*model));

    EXPECT_EQ(lastText(*model), u"Раз два три четыре"_s);
    const auto resumes = server.requestsTo(resumePath);
    ASSERT_EQ(resumes.size(), 1);
    EXPECT_EQ(resumes[0].queryItems, (QList<std::pair<QString, QString>>{{u"since"_s, u"3"_s}}));
    EXPECT_EQ(phases, (std::vector<ConversationPhase>{
                          ConversationPhase::responding(), ConversationPhase::reconnecting(1, 5),
                          ConversationPhase::responding(), ConversationPhase::idle()}));
    EXPECT_FALSE(model->notice());
}

TEST_F(ConversationTurnTest, StopSendsOneCancelThenReloads)
{
    history.count = 2;
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({textDelta(u"Частичный ответ"_s, "1")}).keptOpen());
    auto model = loadedModel();
    recordPhases(*model);
    model->send(u"Расскажи"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return lastText(*model) == u"Частичный ответ"_s; }));
    const qsizetype pagesBefore = server.requestsTo(chatPath).size();

    model->stop();
    EXPECT_EQ(model->phase(), ConversationPhase::stopping());
    EXPECT_EQ(model->statusLine(), u"Останавливаем ответ."_s);
    EXPECT_TRUE(model->messages().back().state.is<ChatMessage::State::Cancelled>());
    EXPECT_EQ(lastText(*model), u"Частичный ответ"_s);
    model->stop();

    ASSERT_TRUE(waitUntilIdle(*model));
    ASSERT_TRUE(runEventsUntil([&] { return server.requestsTo(chatPath).size() > pagesBefore; }));
    ASSERT_TRUE(runEventsUntil([&] { return shownIDs(*model) == QStringList{u"m0"_s, u"m1"_s}; }));
    EXPECT_EQ(server.requestsTo(cancelPath).size(), 1);
    const auto all = server.requests();
    qsizetype cancelAt = -1;
    for (qsizetype index = 0; index < all.size(); ++index) {
        if (all[index].path == cancelPath)
            cancelAt = index;
    }
    ASSERT_GE(cancelAt, 0);
    EXPECT_EQ(all.back().path, chatPath);
    EXPECT_GT(all.size() - 1, cancelAt);
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
    EXPECT_EQ(received.back(),
              (ConversationSignal{ConversationSignal::Kind::TurnFinished, chatID}));
    EXPECT_FALSE(model->notice());
}

// A stop whose cancel request fails may not have reached the server: the turn may run on.
TEST_F(ConversationTurnTest, FailedCancelIsToldAndTheTurnCheckedAgain)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({textDelta(u"Начало"_s, "1")}).keptOpen());
    server.on("POST", cancelPath).reply(ScriptedReply::json(502, R"({"detail":"Bad gateway"})"));
    server.on("GET", currentPath)
        .reply(ScriptedReply::json(200, R"({"status":"running","runId":"c1:m9","messageId":"m9",)"
                                        R"("lastEventId":"1","partialContent":"Начало"})"));
    server.on("GET", resumePath)
        .reply(ScriptedReply::eventStream({textDelta(u" и конец"_s, "2"), doneEvent("3")}));
    auto model = makeModel(true);
    model->send(u"Пиши"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return lastText(*model) == u"Начало"_s; }));
    model->stop();
    ASSERT_TRUE(runEventsUntil([&] { return lastText(*model) == u"Начало и конец"_s; }));
    ASSERT_TRUE(runEventsUntil([&] { return model->phase() == ConversationPhase::idle(); }));
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(model->notice()->message, cancelledBeforeStopText);
    EXPECT_EQ(server.requestsTo(cancelPath).size(), 1);
}

// Stopped while the chat was being renamed, the message never went out: it returns to the
// composer instead of vanishing.
TEST_F(ConversationTurnTest, StopBeforeThePostGivesTheTextBack)
{
    server.on("POST", chatPath).reply(ScriptedReply::stall());
    auto model = makeModel(true, true);
    const std::vector<UploadedFile> files{{.id = u"f1"_s, .name = u"a.png"_s}};
    model->send(u"Мой вопрос"_s, files);
    ASSERT_TRUE(server.waitForRequests(1));
    model->stop();
    EXPECT_TRUE(model->messages().empty());
    ASSERT_TRUE(runEventsUntil([&] { return model->phase() == ConversationPhase::idle(); }));
    EXPECT_EQ(model->takeUnsentDraft(), (ConversationDraft{u"Мой вопрос"_s, files}));
    EXPECT_FALSE(model->takeUnsentDraft());
    EXPECT_TRUE(server.requestsTo(turnPath).isEmpty());
}

TEST_F(ConversationTurnTest, BusyChatRollsTheSendBackAndJoinsTheRunningTurn)
{
    server.on("POST", turnPath)
        .reply(
            ScriptedReply::json(409, R"({"detail":{"code":"chat_busy","message":"Чат занят"}})"));
    server.on("GET", currentPath)
        .reply(ScriptedReply::json(200, R"({"status":"running","runId":"c1:m9",)"
                                        R"("lastEventId":"3","partialContent":"Уже идёт"})"));
    server.on("GET", resumePath)
        .reply(ScriptedReply::eventStream({textDelta(u" ответ"_s, "4"), doneEvent("5")}));
    auto model = makeModel(true);
    const std::vector<UploadedFile> files{{.id = u"f1"_s, .name = u"a.txt"_s}};
    model->send(u"Ещё вопрос"_s, files);
    ASSERT_TRUE(runEventsUntil([&] { return lastText(*model) == u"Уже идёт ответ"_s; }));
    ASSERT_TRUE(runEventsUntil([&] { return model->phase() == ConversationPhase::idle(); }));

    EXPECT_EQ(shownIDs(*model), QStringList{u"m9"_s});
    EXPECT_EQ(model->unsentDraft(), (ConversationDraft{u"Ещё вопрос"_s, files}));
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(*model->notice(),
              (ConversationNotice{ConversationNotice::Kind::ChatBusy, u"Чат занят"_s}));
    const auto resumes = server.requestsTo(resumePath);
    ASSERT_EQ(resumes.size(), 1);
    EXPECT_EQ(resumes[0].queryItems, (QList<std::pair<QString, QString>>{{u"since"_s, u"3"_s}}));
}

TEST_F(ConversationTurnTest, AnswersAQuestion)
{
    server.on("POST", turnPath)
        .replies({ScriptedReply::eventStream({dataEvent(R"({"type":"start","messageId":"m1"})"),
                                              textDelta(u"Уточните"_s), dataEvent(questionJSON),
                                              doneEvent()}),
                  ScriptedReply::eventStream({textDelta(u"Принято"_s), doneEvent()})});
    auto model = makeModel(true);
    model->send(u"Сделай отчёт"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return model->pendingQuestion().has_value(); }));
    EXPECT_EQ(model->phase(), ConversationPhase::idle());
    EXPECT_TRUE(model->isTurnActive());
    EXPECT_TRUE(model->canSend());
    EXPECT_FALSE(model->canStartTurn());
    const QString askingID = model->messages().back().id;
    EXPECT_TRUE(model->messages().back().state.is<ChatMessage::State::AwaitingAnswer>());

    model->send(u"да"_s, {});
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(*model->notice(),
              (ConversationNotice{ConversationNotice::Kind::InvalidAnswer,
                                  u"Выберите один из предложенных вариантов ответа."_s}));
    EXPECT_EQ(model->messages().size(), 2u);

    model->send(u" Да "_s, {});
    EXPECT_FALSE(model->notice());
    EXPECT_FALSE(model->pendingQuestion());
    const ChatMessage &asked = model->messages()[1];
    EXPECT_EQ(asked.id, askingID);
    EXPECT_TRUE(asked.state.is<ChatMessage::State::Complete>());
    EXPECT_FALSE(asked.question);
    ASSERT_TRUE(runEventsUntil([&] {
        return lastText(*model) == u"Принято"_s && model->phase() == ConversationPhase::idle();
    }));
    EXPECT_EQ(turnBody(1)[u"metadata"][u"interrupt_id"].stringValue(), u"q1"_s);
    EXPECT_EQ(server.requestsTo(turnPath).size(), 2);
}

TEST_F(ConversationTurnTest, AnswersAMediaPauseWithAModel)
{
    server.on("POST", turnPath)
        .replies({ScriptedReply::eventStream({dataEvent(mediaPauseJSON), doneEvent()}),
                  ScriptedReply::eventStream({textDelta(u"Генерирую"_s)}).keptOpen()});
    auto model = makeModel(true);
    model->send(u"Сними видео"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return model->pendingMedia().has_value(); }));
    EXPECT_FALSE(model->canStartTurn());

    model->send(u"veo-3"_s, {});
    ASSERT_GE(model->messages().size(), 4u);
    const ChatMessage &answer = model->messages()[2];
    EXPECT_EQ(answer.pauseReply,
              (ChatMessage::PauseReply{ChatMessage::PauseReply::Model{u"veo-3"_s, u"Veo 3"_s}}));
    ASSERT_TRUE(runEventsUntil([&] { return server.requestsTo(turnPath).size() == 2; }));
    EXPECT_EQ(turnBody(1)[u"metadata"][u"interrupt_id"].stringValue(), u"p1"_s);
    model->stop();
    ASSERT_TRUE(runEventsUntil([&] { return model->phase() == ConversationPhase::idle(); }));
}

TEST_F(ConversationTurnTest, PhaseTransitions)
{
    using P = ConversationPhase;
    const struct
    {
        const char *name;
        std::function<void(ServerDouble &)> script;
        bool stopAfterText;
        std::vector<ConversationPhase> phases;
    } cases[] = {
        {"completed",
         [](ServerDouble &server) {
             server.on("POST", turnPath)
                 .reply(ScriptedReply::eventStream({textDelta(u"a"_s), doneEvent()}));
         },
         false,
         {P::responding(), P::idle()}},
        {"refused",
         [](ServerDouble &server) {
             server.on("POST", turnPath).reply(ScriptedReply::json(403, R"({"detail":"нет"})"));
         },
         false,
         {P::responding(), P::idle()}},
        {"failed",
         [](ServerDouble &server) {
             server.on("POST", turnPath)
                 .reply(ScriptedReply::eventStream(
                     {dataEvent(R"({"type":"error","message":"Сбой модели"})"), doneEvent()}));
         },
         false,
         {P::responding(), P::idle()}},
        {"stopped",
         [](ServerDouble &server) {
             server.on("POST", turnPath)
                 .reply(ScriptedReply::eventStream({textDelta(u"a"_s)}).keptOpen());
         },
         true,
         {P::responding(), P::stopping(), P::idle()}},
    };
    for (const auto &c : cases) {
        c.script(server);
        phases.clear();
        auto model = makeModel(true);
        recordPhases(*model);
        model->send(u"Вопрос"_s, {});
        if (c.stopAfterText) {
            ASSERT_TRUE(runEventsUntil([&] { return lastText(*model) == u"a"_s; })) << c.name;
            model->stop();
        }
        ASSERT_TRUE(waitUntilIdle(*model)) << c.name;
        EXPECT_EQ(phases, c.phases) << c.name;
    }
}

TEST_F(ConversationTurnTest, JoiningATurnThatWaitsForAnAnswerStartsNoStream)
{
    history.count = 2;
    server.on("GET", currentPath)
        .reply(ScriptedReply::json(
            200, R"({"status":"awaiting_clarification","runId":"c1:m1","pendingClarification":)" +
                     questionJSON + "}"));
    auto model = loadedModel();
    ASSERT_TRUE(model->pendingQuestion());
    EXPECT_EQ(model->pendingQuestion()->interruptID, u"q1"_s);
    EXPECT_EQ(model->phase(), ConversationPhase::idle());
    const ChatMessage &waiting = model->messages().back();
    EXPECT_EQ(waiting.id, u"m1"_s);
    EXPECT_TRUE(waiting.state.is<ChatMessage::State::AwaitingAnswer>());
    EXPECT_EQ(waiting.question, model->pendingQuestion());
    EXPECT_TRUE(model->isTurnActive());
    EXPECT_TRUE(server.requestsTo(resumePath).isEmpty());
}

TEST_F(ConversationTurnTest, AReplyStoredAsRunningIsReadAgainWhenNoTurnRuns)
{
    server.on("GET", chatPath)
        .reply(ScriptedReply::json(
            200, R"({"id":"c1","title":"T","chat":{"messages":[)"
                 R"({"id":"m0","role":"user","content":"Вопрос"},)"
                 R"({"id":"m1","role":"assistant","content":"Полу","status":"in_progress"}]}})"));
    auto model = loadedModel();
    EXPECT_EQ(server.requestsTo(chatPath).size(), 2);
    ASSERT_EQ(model->messages().size(), 2u);
    EXPECT_FALSE(model->messages().back().isStreaming());
    EXPECT_EQ(model->phase(), ConversationPhase::idle());
}

TEST_F(ConversationTurnTest, ConnectionLostForGoodKeepsWhatArrived)
{
    const struct
    {
        const char *name;
        bool eventFirst;
        QString text;
    } cases[] = {
        {"before any event", false,
         u"Не удалось узнать, принята ли отправка. Откройте чат заново, чтобы проверить."_s},
        {"after an event", true,
         u"Связь с ответом прервалась. Показан полученный фрагмент; ответ мог продолжиться на "
         u"сервере."_s},
    };
    for (const auto &c : cases) {
        if (c.eventFirst) {
            const QList<SseEvent> first{textDelta(u"Фрагмент"_s, "1")};
            QList<SseEvent> sent = first;
            sent.append(textDelta(u" дальше"_s, "2"));
            ScriptedReply cut = ScriptedReply::eventStream(sent);
            cut.cutAfter(cutInside(first, 5));
            server.on("POST", turnPath).reply(cut);
        } else {
            server.on("POST", turnPath).reply(ScriptedReply::hangUp());
        }
        server.on("GET", resumePath).reply(ScriptedReply::hangUp());
        received.clear();
        auto model = makeModel(true);
        model->send(u"Вопрос"_s, {});
        ASSERT_TRUE(runEventsUntil([&] { return model->notice().has_value(); })) << c.name;
        EXPECT_EQ(*model->notice(),
                  (ConversationNotice{ConversationNotice::Kind::ConnectionLost, c.text}))
            << c.name;
        const ChatMessage &reply = model->messages().back();
        EXPECT_EQ(reply.state, (ChatMessage::State{ChatMessage::State::Failed{c.text}})) << c.name;
        EXPECT_EQ(reply.text, c.eventFirst ? u"Фрагмент"_s : QString()) << c.name;
        EXPECT_EQ(model->messages().size(), 2u) << c.name;
        EXPECT_EQ(model->phase(), ConversationPhase::idle()) << c.name;
        EXPECT_EQ(received.back().kind, ConversationSignal::Kind::TurnFinished) << c.name;
    }
}

TEST_F(ConversationTurnTest, AnAnswerAlreadyGivenClosesTheQuestion)
{
    server.on("POST", turnPath)
        .replies({ScriptedReply::eventStream({dataEvent(questionJSON), doneEvent()}),
                  ScriptedReply::json(409, R"({"code":"interrupt_already_resolved"})")});
    auto model = makeModel(true);
    model->send(u"Сделай"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return model->pendingQuestion().has_value(); }));
    const qsizetype currentChecks = server.requestsTo(currentPath).size();
    model->send(u"Нет"_s, {});
    ASSERT_TRUE(
        runEventsUntil([&] { return server.requestsTo(currentPath).size() > currentChecks; }));
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(*model->notice(), (ConversationNotice{ConversationNotice::Kind::QuestionExpired,
                                                    u"На этот вопрос уже ответили."_s}));
    EXPECT_FALSE(model->pendingQuestion());
    EXPECT_FALSE(model->pendingMedia());
    EXPECT_EQ(model->unsentDraft(), (ConversationDraft{u"Нет"_s, {}}));
}

TEST_F(ConversationTurnTest, ReleasingTheModelMidStreamEndsTheStream)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({textDelta(u"Идёт"_s, "1")}).keptOpen());
    auto model = makeModel(true);
    model->send(u"Вопрос"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return lastText(*model) == u"Идёт"_s; }));
    model.reset();
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
    server.sendOnOpenStreams(textDelta(u" дальше"_s, "2").encoded());
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requestsTo(cancelPath).isEmpty());
}

TEST_F(ConversationTurnTest, StopWhileAQuestionWaitsCancelsTheWaitingTurn)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({dataEvent(questionJSON), doneEvent()}));
    server.on("POST", cancelPath).reply(ScriptedReply::stall());
    auto model = makeModel(true);
    model->send(u"Сделай"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return model->pendingQuestion().has_value(); }));
    model->stop();
    EXPECT_EQ(model->phase(), ConversationPhase::stopping());
    const ChatMessage &asked = model->messages().back();
    EXPECT_TRUE(asked.state.is<ChatMessage::State::Cancelled>());
    EXPECT_FALSE(asked.question);
    // Still pending until the server has answered the stop.
    EXPECT_TRUE(model->pendingQuestion());
    EXPECT_FALSE(model->canSend());
    ASSERT_TRUE(runEventsUntil([&] { return server.requestsTo(cancelPath).size() == 1; }));
}

TEST_F(ConversationTurnTest, ADuplicateSendDropsThePlaceholderAndJoinsTheTurn)
{
    history.count = 2;
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({dataEvent(R"({"done":true,"duplicate":true})")}));
    auto model = loadedModel();
    const qsizetype checks = server.requestsTo(currentPath).size();
    model->send(u"Повтор"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return server.requestsTo(currentPath).size() > checks; }));
    EXPECT_EQ(shownIDs(*model), (QStringList{u"m0"_s, u"m1"_s}));
    EXPECT_FALSE(model->notice());
    EXPECT_EQ(received.back().kind, ConversationSignal::Kind::TurnFinished);
}

} // namespace velmorix::chat
