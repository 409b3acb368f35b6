#include "chat/conversation/ConversationModel.h"
#include "core/async/AsyncStream.h"
#include "tests/chat/conversation/ConversationTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QStringList rangeIDs(int from, int to)
{
    QStringList ids;
    for (int index = from; index < to; ++index)
        ids.append(u"m"_s + QString::number(index));
    return ids;
}

QString beforeOf(const RecordedRequest &request)
{
    for (const auto &[name, value] : request.queryItems) {
        if (name == u"before")
            return value;
    }
    return {};
}

// The live chats service, except that earlier pages wait until the test opens the gate.
class GatedChats final : public ChatsServicing
{
public:
    explicit GatedChats(std::shared_ptr<ChatsServicing> live) : m_live(std::move(live)) {}

    void open() { m_gateWriter.yield(true); }

    QCoro::Task<std::vector<ChatInfo>> listChats(std::stop_token stop) override
    {
        return m_live->listChats(stop);
    }
    QCoro::Task<QHash<QString, ChatStatus>> chatStatuses(QStringList ids,
                                                         std::stop_token stop) override
    {
        return m_live->chatStatuses(std::move(ids), stop);
    }
    QCoro::Task<ChatHistoryPage> chat(QString id, int limit, std::optional<QString> before,
                                      std::stop_token stop) override
    {
        if (!before)
            return m_live->chat(std::move(id), limit, before, stop);
        return gated(&m_gate, m_live, std::move(id), limit, std::move(before), stop);
    }
    QCoro::Task<> renameChat(QString id, QString title, std::stop_token stop) override
    {
        return m_live->renameChat(std::move(id), std::move(title), stop);
    }
    QCoro::Task<> deleteChat(QString id, std::stop_token stop) override
    {
        return m_live->deleteChat(std::move(id), stop);
    }
    QCoro::Task<bool> togglePin(QString id, std::stop_token stop) override
    {
        return m_live->togglePin(std::move(id), stop);
    }
    QCoro::Task<ChatStatus> markViewed(QString id, std::stop_token stop) override
    {
        return m_live->markViewed(std::move(id), stop);
    }

private:
    static QCoro::Task<ChatHistoryPage> gated(AsyncStream<bool> *gate,
                                              std::shared_ptr<ChatsServicing> live, QString id,
                                              int limit, std::optional<QString> before,
                                              std::stop_token stop)
    {
        co_await gate->next(stop);
        co_return co_await live->chat(std::move(id), limit, std::move(before), stop);
    }

    std::shared_ptr<ChatsServicing> m_live;
    std::pair<AsyncStream<bool>, StreamWriter<bool>> m_channel = AsyncStream<bool>::create();
    AsyncStream<bool> &m_gate = m_channel.first;
    StreamWriter<bool> &m_gateWriter = m_channel.second;
};

QString dataBlock(const char *name, const QByteArray &json)
{
    const QString tag = QString::fromLatin1(name);
    return u'<' + tag + u'>' + QString::fromLatin1(json.toBase64()) + u"</"_s + tag + u'>';
}

} // namespace

using ConversationHistoryTest = ConversationFixture;

TEST_F(ConversationHistoryTest, OpensFortyMessagesAndPagesBackTwice)
{
    history.count = 40;
    history.title = u"Планы"_s;
    auto model = loadedModel();
    EXPECT_EQ(model->title(), u"Планы"_s);
    EXPECT_EQ(shownIDs(*model), rangeIDs(25, 40));
    EXPECT_TRUE(model->hasEarlierMessages());

    RowChanges rows(model->messageList());

    model->loadEarlier();
    EXPECT_TRUE(model->isLoadingEarlier());
    model->loadEarlier();
    ASSERT_TRUE(runEventsUntil([&] { return !model->isLoadingEarlier(); }));
    EXPECT_EQ(shownIDs(*model), rangeIDs(10, 40));
    EXPECT_TRUE(model->hasEarlierMessages());

    model->loadEarlier();
    ASSERT_TRUE(runEventsUntil([&] { return !model->isLoadingEarlier(); }));
    EXPECT_EQ(shownIDs(*model), rangeIDs(0, 40));
    EXPECT_FALSE(model->hasEarlierMessages());
    model->loadEarlier();

    const auto pages = server.requestsTo(chatPath);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(beforeOf(pages[1]), u"m25"_s);
    EXPECT_EQ(beforeOf(pages[2]), u"m10"_s);
    // Earlier pages go in front as inserted rows, so a view keeps its place.
    EXPECT_EQ(rows.inserted, (std::vector<std::pair<int, int>>{{0, 14}, {0, 9}}));
    EXPECT_EQ(rows.resets, 0);
    EXPECT_TRUE(rows.removed.empty());
    EXPECT_EQ(model->rawContent(u"m3"_s), u"Сообщение 3"_s);
}

TEST_F(ConversationHistoryTest, RepeatedAndMissingIDsStayApart)
{
    QByteArrayList messages;
    for (int index = 0; index < 8; ++index)
        messages.append(StoredHistory::message(index));
    messages[7] = R"({"id":"m3","role":"assistant","content":"повтор"})";
    messages[5] = R"({"role":"assistant","content":"без id"})";
    const QByteArray page = R"({"id":"c1","title":"T","project_id":"p1","chat":{"messages":[)" +
                            messages.join(',') + R"(],"has_more":true}})";
    server.on("GET", chatPath).reply(ScriptedReply::json(200, page));
    auto model = makeModel(false, false, SendContext{.workspaceID = u"w0"_s});
    model->load();
    runToEnd(model->loadFinished({}));
    const QStringList ids = shownIDs(*model);
    ASSERT_EQ(ids.size(), 8);
    EXPECT_EQ(ids[3], u"m3"_s);
    EXPECT_EQ(ids[7], u"m3#7"_s);
    EXPECT_TRUE(ids[5].startsWith(u"local-"_s));
    EXPECT_EQ(model->rawContent(u"m3#7"_s), u"повтор"_s);
    // More pages without a cursor cannot be asked for.
    EXPECT_FALSE(model->hasEarlierMessages());
    EXPECT_EQ(model->context().workspaceID, u"w0"_s);
}

TEST_F(ConversationHistoryTest, AnswerToAMediaInputGetsAFileReply)
{
    const QString answer = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s;
    const QByteArray pause = R"({"type":"interrupt","kind":"media-input-request",)"
                             R"("interrupt_id":"i1","status":"resolved","resolution":{"answer":")" +
                             answer.toUtf8() + R"("}})";
    const QByteArray assistant = R"({"id":"a1","role":"assistant","content":)" +
                                 quoted(u"Нужен файл"_s + dataBlock("interrupt-data", pause)) + "}";
    const QByteArray user =
        R"({"id":"u1","role":"user","content":)" + quoted(u"  "_s + answer.toUpper()) + "}";
    const QByteArray other = R"({"id":"u2","role":"user","content":"просто текст"})";
    server.on("GET", chatPath)
        .reply(ScriptedReply::json(200, R"({"id":"c1","title":"T","chat":{"messages":[)" +
                                            assistant + "," + user + "," + other + "]}}"));
    auto model = loadedModel();
    ASSERT_EQ(model->messages().size(), 3u);
    EXPECT_EQ(model->messages()[1].pauseReply,
              ChatMessage::PauseReply{ChatMessage::PauseReply::File{}});
    EXPECT_FALSE(model->messages()[2].pauseReply);
}

// An earlier page asked for before a newer page replaced the whole list does not adjoin what
// is shown any more: put in front, it would leave a gap of messages never shown.
TEST_F(ConversationHistoryTest, EarlierPageAfterAReplacingReloadLeavesNoGap)
{
    history.count = 40;
    auto gated = std::make_shared<GatedChats>(chats);
    auto model = std::make_unique<ConversationModel>(chatID, gated, turns, SendContext{},
                                                     ConversationOptions{}, ReconnectPolicy{},
                                                     sleeper.sleeper());
    model->load();
    runToEnd(model->loadFinished({}));
    model->loadEarlier();
    ASSERT_TRUE(model->isLoadingEarlier());

    // Meanwhile a turn ends and twenty more messages are stored.
    history.count = 60;
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({dataEvent(R"({"type":"start","messageId":"m59"})"),
                                           textDelta(u"Ответ"_s), doneEvent()}));
    model->send(u"Новое"_s, {});
    ASSERT_TRUE(runEventsUntil([&] { return shownIDs(*model) == rangeIDs(45, 60); }));

    gated->open();
    ASSERT_TRUE(runEventsUntil([&] { return !model->isLoadingEarlier(); }));
    EXPECT_EQ(shownIDs(*model), rangeIDs(45, 60));
    EXPECT_TRUE(model->hasEarlierMessages());

    model->loadEarlier();
    gated->open();
    ASSERT_TRUE(runEventsUntil([&] { return !model->isLoadingEarlier(); }));
    EXPECT_EQ(shownIDs(*model), rangeIDs(30, 60));
}

TEST_F(ConversationHistoryTest, ConflictOnAnEarlierPageStartsOverFromTheNewestEnd)
{
    history.count = 40;
    auto model = loadedModel();
    server.on("GET", chatPath).handle([this](const RecordedRequest &request) {
        if (!beforeOf(request).isEmpty())
            return ScriptedReply::json(409, R"({"detail":"cursor gone"})");
        return history.page(request);
    });
    history.count = 42;
    model->loadEarlier();
    ASSERT_TRUE(runEventsUntil([&] { return !model->isLoadingEarlier(); }));
    EXPECT_EQ(shownIDs(*model), rangeIDs(27, 42));
    EXPECT_FALSE(model->notice());
}

} // namespace velmorix::chat
