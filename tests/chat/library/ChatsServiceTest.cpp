#include "chat/library/ChatsService.h"

#include "core/async/CancellationError.h"
#include "tests/chat/library/CatalogueServiceTesting.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <stop_token>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

class ChatsServiceTest : public CatalogueServiceFixture
{
protected:
    // Answers each statuses request with a running status for every id it asked.
    void answerStatusesAsked()
    {
        server.on("GET", u"/api/v1/chats/statuses").handle([](const RecordedRequest &request) {
            QByteArray body = R"({"statuses":{)";
            const QStringList ids = request.queryValue(u"ids").value_or(QString()).split(u',');
            for (qsizetype i = 0; i < ids.size(); ++i) {
                if (i > 0)
                    body.append(',');
                body.append('"').append(ids[i].toUtf8()).append(R"(":{"run_status":"running"})");
            }
            body.append("}}");
            return ScriptedReply::json(200, body);
        });
    }

    QStringList idsSent() const
    {
        QStringList batches;
        for (const RecordedRequest &request : server.requests())
            batches.append(request.queryValue(u"ids").value_or(u"<none>"_s));
        return batches;
    }

    ChatsService service{client};
};

QStringList numberedIDs(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(u"chat-%1"_s.arg(i));
    return ids;
}

TEST_F(ChatsServiceTest, StatusesOf120ChatsGoIn3BatchesOneAfterAnother)
{
    answerStatusesAsked();
    // A call asks for its token before anything else: each batch must find the earlier ones
    // already answered.
    QList<qsizetype> answeredWhenAsked;
    tokens->onAsk = [this, &answeredWhenAsked] {
        answeredWhenAsked.append(server.requests().size());
    };
    const QStringList ids = numberedIDs(120);

    const QHash<QString, ChatStatus> statuses = runToEnd(service.chatStatuses(ids, {}));

    EXPECT_EQ(idsSent(), (QStringList{ids.mid(0, 50).join(u','), ids.mid(50, 50).join(u','),
                                      ids.mid(100, 20).join(u',')}));
    EXPECT_EQ(answeredWhenAsked, (QList<qsizetype>{0, 1, 2}));
    for (const RecordedRequest &request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, u"/api/v1/chats/statuses"_s);
        EXPECT_EQ(request.queryItems.size(), 1);
    }
    ASSERT_EQ(statuses.size(), 120);
    for (const QString &id : ids) {
        EXPECT_EQ(statuses.value(id).run, ChatRunStatus::Running) << id.toStdString();
    }
}

TEST_F(ChatsServiceTest, StatusIDsAreCleanedFirst)
{
    answerStatusesAsked();
    struct Case
    {
        QStringList ids;
        QStringList sent;
    };
    const Case cases[] = {
        {{u"x"_s, u""_s, u"x"_s, u"a,b"_s, u"y"_s}, {u"x,y"_s}},
        {{u" x"_s, u"x"_s, u"X"_s, u"x "_s}, {u" x,x,X,x "_s}},
        {{}, {}},
        {{u""_s, u","_s, u"a,b"_s, u""_s}, {}},
        // Repeats do not count towards a batch.
        {numberedIDs(50) + numberedIDs(50) + QStringList{u"last"_s},
         {numberedIDs(50).join(u','), u"last"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ids.join(u'|').toStdString());
        int asked = 0;
        tokens->onAsk = [&asked] { ++asked; };
        const auto before = server.requests().size();

        const QHash<QString, ChatStatus> statuses = runToEnd(service.chatStatuses(c.ids, {}));

        EXPECT_EQ(idsSent().mid(before), c.sent);
        EXPECT_EQ(asked, c.sent.size());
        if (c.sent.isEmpty()) {
            EXPECT_TRUE(statuses.isEmpty());
        }
    }
}

TEST_F(ChatsServiceTest, StatusRepliesAddOnlyWhatTheyName)
{
    struct Case
    {
        QByteArray reply;
        QHash<QString, ChatStatus> statuses;
    };
    const Case cases[] = {
        {R"({"statuses":{"c1":{"run_status":"awaiting_user","display_status":"needs_answer",)"
         R"("viewed_at":1700000000}}})",
         {{u"c1"_s, ChatStatus{.run = ChatRunStatus::AwaitingUser,
                               .display = ChatDisplayStatus::NeedsAnswer,
                               .viewedAt = secondsAfterEpoch(1700000000)}}}},
        // Chats the server left out are absent; ones it was not asked about still count.
        {R"({"statuses":{"other":{"run_status":"failed"}}})",
         {{u"other"_s, ChatStatus{.run = ChatRunStatus::Failed}}}},
        // An entry that does not read is a default status.
        {R"({"statuses":{"c1":5,"c2":null}})", {{u"c1"_s, ChatStatus{}}, {u"c2"_s, ChatStatus{}}}},
        {R"({"statuses":null})", {}},
        {R"({"statuses":[{"c1":{}}]})", {}},
        {R"({})", {}},
        {R"([])", {}},
        {R"("statuses")", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        server.on("GET", u"/api/v1/chats/statuses").reply(ScriptedReply::json(200, c.reply));
        EXPECT_EQ(runToEnd(service.chatStatuses({u"c1"_s, u"c2"_s}, {})), c.statuses);
    }
}

TEST_F(ChatsServiceTest, LaterBatchesReplaceEarlierEntries)
{
    server.on("GET", u"/api/v1/chats/statuses")
        .replies({ScriptedReply::json(200, R"({"statuses":{"shared":{"run_status":"running"},)"
                                           R"("chat-0":{"run_status":"running"}}})"),
                  ScriptedReply::json(200, R"({"statuses":{"shared":{"run_status":"failed"}}})")});

    const QHash<QString, ChatStatus> statuses = runToEnd(service.chatStatuses(numberedIDs(51), {}));

    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(statuses, (QHash<QString, ChatStatus>{
                            {u"shared"_s, ChatStatus{.run = ChatRunStatus::Failed}},
                            {u"chat-0"_s, ChatStatus{.run = ChatRunStatus::Running}}}));
}

TEST_F(ChatsServiceTest, AFailingBatchFailsTheWholeCall)
{
    struct Case
    {
        const char *name;
        ScriptedReply second;
        bool isServerRefusal;
    };
    const Case cases[] = {
        {"refused", ScriptedReply::json(500, R"({"detail":"Сбой"})"), true},
        {"not JSON", ScriptedReply::json(200, R"({"statuses":)"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Scripting the route again starts its replies afresh.
        server.on("GET", u"/api/v1/chats/statuses")
            .replies({ScriptedReply::json(200, R"({"statuses":{"chat-0":{}}})"), c.second,
                      ScriptedReply::json(200, R"({"statuses":{}})")});
        const auto before = server.requests().size();

        const CallOutcome outcome = outcomeOf(service.chatStatuses(numberedIDs(120), {}));

        ASSERT_EQ(outcome.kind, CallOutcome::Kind::API);
        EXPECT_EQ(outcome.apiError->serverError() != nullptr, c.isServerRefusal);
        EXPECT_EQ(outcome.apiError->isMalformedResponse(), !c.isServerRefusal);
        EXPECT_EQ(server.requests().size() - before, 2) << "the third batch is never sent";
    }
}

TEST_F(ChatsServiceTest, AStopBetweenBatchesEndsTheCall)
{
    answerStatusesAsked();
    std::stop_source stop;
    tokens->onAsk = [this, &stop] {
        if (server.requests().size() == 1)
            stop.request_stop();
    };

    EXPECT_THROW(runToEnd(service.chatStatuses(numberedIDs(120), stop.get_token())),
                 CancellationError);
    EXPECT_LE(server.requests().size(), 2) << "the third batch is never sent";
}

TEST_F(ChatsServiceTest, HistoryLimitIsClampedAndTheCursorComesSecond)
{
    server.on("GET", u"/api/v1/chats/c1").reply(ScriptedReply::json(200, R"({"id":"c1"})"));
    struct Case
    {
        int limit;
        std::optional<QString> before;
        QByteArray query;
    };
    const Case cases[] = {
        {0, std::nullopt, "messages_limit=1"},
        {-3, std::nullopt, "messages_limit=1"},
        {INT_MIN, std::nullopt, "messages_limit=1"},
        {1, std::nullopt, "messages_limit=1"},
        {15, std::nullopt, "messages_limit=15"},
        {100, std::nullopt, "messages_limit=100"},
        {500, std::nullopt, "messages_limit=100"},
        {INT_MAX, u"m-7"_s, "messages_limit=100&before=m-7"},
        {15, u"m-7"_s, "messages_limit=15&before=m-7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        runToEnd(service.chat(u"c1"_s, c.limit, c.before, {}));
        ASSERT_FALSE(server.requests().isEmpty());
        EXPECT_EQ(server.requests().last().rawQuery, c.query);
    }
}

TEST_F(ChatsServiceTest, HistoryPageReadsTheWholeReply)
{
    server.on("GET", u"/api/v1/chats/c1")
        .replies({ScriptedReply::json(
                      200, R"({"id":"c1","title":"План","chat":{"messages":[)"
                           R"({"id":"m1","role":"user","content":"Привет"},)"
                           R"({"id":"m2","role":"assistant","versions":[{"content":"a"},)"
                           R"({"content":[{"text":"Здравствуйте"}],"modelMode":"auto"}]}],)"
                           R"("has_more":true,"next_cursor":"m1"}})"),
                  ScriptedReply::json(200, R"({"chat":{"id":"c1","messages":[]}})"),
                  ScriptedReply::json(200, R"({"id":" "})"), ScriptedReply::status(200)});

    const ChatHistoryPage page = runToEnd(service.chat(u"c1"_s, 15, std::nullopt, {}));
    EXPECT_EQ(page.chat, (ChatInfo{.id = u"c1"_s, .title = u"План"_s}));
    EXPECT_EQ(page.messages,
              (std::vector<StoredMessage>{
                  {.id = u"m1"_s, .role = StoredMessage::Role::User, .content = u"Привет"_s},
                  {.id = u"m2"_s,
                   .role = StoredMessage::Role::Assistant,
                   .content = u"Здравствуйте"_s,
                   .isAutoModel = true}}));
    EXPECT_TRUE(page.hasMore);
    EXPECT_EQ(page.nextCursor, u"m1"_s);

    // No chat at the top level, a blank id, an empty body: no page.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(isMalformed(outcomeOf(service.chat(u"c1"_s, 15, std::nullopt, {})))) << i;
    }
}

TEST_F(ChatsServiceTest, PinRepliesMustCarryABoolean)
{
    struct Case
    {
        QByteArray reply;
        // None: malformed.
        std::optional<bool> pinned;
    };
    const Case cases[] = {
        {R"({"pinned":true})", true},
        {R"({"pinned":false,"id":"c1"})", false},
        {R"({"pinned":"true"})", std::nullopt},
        {R"({"pinned":1})", std::nullopt},
        {R"({"pinned":null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([true])", std::nullopt},
        {R"(true)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        server.on("POST", u"/api/v1/chats/c1/pin").reply(ScriptedReply::json(200, c.reply));
        if (c.pinned) {
            EXPECT_EQ(runToEnd(service.togglePin(u"c1"_s, {})), *c.pinned);
        } else {
            EXPECT_TRUE(isMalformed(outcomeOf(service.togglePin(u"c1"_s, {}))));
        }
    }
}

TEST_F(ChatsServiceTest, ViewedMarkAlwaysGivesAStatus)
{
    struct Case
    {
        QByteArray reply;
        ChatStatus status;
    };
    const Case cases[] = {
        {R"({"run_status":"completed","display_status":"viewed","viewed_at":1700000000.5})",
         ChatStatus{.run = ChatRunStatus::Completed, .viewedAt = secondsAfterEpoch(1700000000.5)}},
        {R"({"status":{"run_status":"running"}})", ChatStatus{}},
        {R"([])", ChatStatus{}},
        {"", ChatStatus{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        server.on("POST", u"/api/v1/chats/c1/viewed").reply(ScriptedReply::json(200, c.reply));
        EXPECT_EQ(runToEnd(service.markViewed(u"c1"_s, {})), c.status);
    }
}

TEST_F(ChatsServiceTest, RenameAndDeleteIgnoreTheReply)
{
    const QByteArray replies[] = {"", "null", R"({"id":"other"})", "[1,2]"};
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        server.on("POST", u"/api/v1/chats/c1").reply(ScriptedReply::json(200, reply));
        server.on("DELETE", u"/api/v1/chats/c1").reply(ScriptedReply::json(200, reply));
        EXPECT_EQ(outcomeOf(service.renameChat(u"c1"_s, u"T"_s, {})).kind,
                  CallOutcome::Kind::Success);
        EXPECT_EQ(outcomeOf(service.deleteChat(u"c1"_s, {})).kind, CallOutcome::Kind::Success);
    }
}

} // namespace
} // namespace velmorix::chat
