#include "chat/library/ChatAgentsService.h"
#include "chat/library/ChatsService.h"
#include "chat/library/FilesService.h"
#include "chat/library/ModelsService.h"
#include "chat/library/ProjectsService.h"
#include "chat/library/WorkspacesService.h"
#include "chat/wire/ChatServiceError.h"
#include "tests/chat/library/CatalogueServiceTesting.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

// Every service of the chat library over the one client.
struct Services
{
    explicit Services(const APIClient &api)
        : chats(api), projects(api), agents(api), models(api), files(api), workspaces(api)
    {}

    ChatsService chats;
    ProjectsService projects;
    AgentsService agents;
    ModelsService models;
    FilesService files;
    WorkspacesService workspaces;
};

using Call = std::function<QCoro::Task<>(Services &)>;
// An operation that puts the given identifier into its path.
using IDCall = std::function<QCoro::Task<>(Services &, QString)>;

// The ids of the records a list operation gave, in order.
template <typename Record>
QCoro::Task<QStringList> idsOf(QCoro::Task<std::vector<Record>> task)
{
    const std::vector<Record> records = co_await std::move(task);
    QStringList ids;
    for (const Record &record : records)
        ids.append(record.id);
    co_return ids;
}

class CatalogueServiceTest : public CatalogueServiceFixture
{
protected:
    // Answers every request with this status and body.
    void answerAll(int status, QByteArray body)
    {
        server.setFallback(
            [status, body](const RecordedRequest &) { return ScriptedReply::json(status, body); });
    }

    Services services{client};
};

TEST(ValidatePathIDTest, RefusesOnlyWhatCouldNameAnotherPath)
{
    struct Case
    {
        QString id;
        bool accepted;
    };
    const Case cases[] = {
        {u""_s, false},       {u"/"_s, false},    {u"a/b"_s, false}, {u"/a"_s, false},
        {u"a/"_s, false},     {u"."_s, false},    {u".."_s, false},  {u"c1"_s, true},
        {u".hidden"_s, true}, {u"a.b"_s, true},   {u"..."_s, true},  {u"...."_s, true},
        {u" "_s, true},       {u" c1 "_s, true},  {u"a?b"_s, true},  {u"a#b"_s, true},
        {u"%2e%2e"_s, true},  {u"a%2Fb"_s, true}, {u"чат"_s, true},  {u".. "_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        if (c.accepted) {
            EXPECT_EQ(validatePathID(c.id), c.id) << "passed unchanged";
        } else {
            EXPECT_THROW(validatePathID(c.id), ChatServiceError);
        }
    }
}

TEST_F(CatalogueServiceTest, SendsEachRequestAsTheServerExpects)
{
    struct Case
    {
        const char *name;
        Call call;
        QByteArray method;
        // Path and query exactly as they go on the wire.
        QByteArray target;
        QByteArray reply;
        // Null for a request without a body.
        QByteArray body;
    };
    using Scope = ChatAgent::Scope;
    const Case cases[] = {
        {"list chats",
         [](Services &s) { return discardResult(s.chats.listChats({})); },
         "GET",
         "/api/v1/chats/list?include_pinned=true",
         "[]",
         {}},
        {"statuses",
         [](Services &s) {
             return discardResult(s.chats.chatStatuses({u"c1"_s, u"c2"_s}, {}));
         },
         "GET",
         "/api/v1/chats/statuses?ids=c1%2Cc2",
         R"({"statuses":{}})",
         {}},
        {"history page",
         [](Services &s) { return discardResult(s.chats.chat(u"c1"_s, 15, std::nullopt, {})); },
         "GET",
         "/api/v1/chats/c1?messages_limit=15",
         R"({"id":"c1"})",
         {}},
        {"older history page",
         [](Services &s) { return discardResult(s.chats.chat(u"c1"_s, 15, u"m 9&x"_s, {})); },
         "GET",
         "/api/v1/chats/c1?messages_limit=15&before=m%209%26x",
         R"({"id":"c1"})",
         {}},
        {"history page with an empty cursor",
         [](Services &s) { return discardResult(s.chats.chat(u"c1"_s, 30, u""_s, {})); },
         "GET",
         "/api/v1/chats/c1?messages_limit=30&before=",
         R"({"id":"c1"})",
         {}},
        {"rename", [](Services &s) { return s.chats.renameChat(u"c1"_s, u" Новое имя "_s, {}); },
         "POST", "/api/v1/chats/c1", "{}", R"({"chat":{"title":" Новое имя "}})"},
        {"rename to nothing", [](Services &s) { return s.chats.renameChat(u"c1"_s, u""_s, {}); },
         "POST", "/api/v1/chats/c1", "", R"({"chat":{"title":""}})"},
        {"delete chat",
         [](Services &s) { return s.chats.deleteChat(u"c1"_s, {}); },
         "DELETE",
         "/api/v1/chats/c1",
         "",
         {}},
        {"toggle pin",
         [](Services &s) { return discardResult(s.chats.togglePin(u"c1"_s, {})); },
         "POST",
         "/api/v1/chats/c1/pin",
         R"({"pinned":true})",
         {}},
        {"mark viewed",
         [](Services &s) { return discardResult(s.chats.markViewed(u"c1"_s, {})); },
         "POST",
         "/api/v1/chats/c1/viewed",
         "{}",
         {}},
        {"projects",
         [](Services &s) { return discardResult(s.projects.projects({})); },
         "GET",
         "/api/v1/projects",
         "[]",
         {}},
        {"project chats",
         [](Services &s) { return discardResult(s.projects.projectChats(u"p1"_s, 2, {})); },
         "GET",
         "/api/v1/projects/p1/chats?page=2",
         "[]",
         {}},
        {"my agents",
         [](Services &s) { return discardResult(s.agents.agents(Scope::Mine, {})); },
         "GET",
         "/api/v1/agents?scope=mine",
         "[]",
         {}},
        {"shared agents",
         [](Services &s) { return discardResult(s.agents.agents(Scope::Shared, {})); },
         "GET",
         "/api/v1/agents?scope=shared",
         "[]",
         {}},
        {"system agents",
         [](Services &s) { return discardResult(s.agents.agents(Scope::System, {})); },
         "GET",
         "/api/v1/agents?scope=system",
         "[]",
         {}},
        {"agent chats",
         [](Services &s) { return discardResult(s.agents.agentChats(u"a1"_s, 3, {})); },
         "GET",
         "/api/v1/agents/a1/chats?page=3",
         "[]",
         {}},
        // The agent id travels only in the body, so even one with a slash is sent as it is.
        {"start agent chat",
         [](Services &s) {
             return discardResult(s.agents.startAgentChat(u"a/1"_s, u"Договор"_s, {}));
         },
         "POST", "/api/v1/chats/new", R"({"id":"c9"})",
         R"({"agent_id":"a/1","chat":{"messages":[],"title":"Договор"}})"},
        {"models",
         [](Services &s) { return discardResult(s.models.models({})); },
         "GET",
         "/api/models",
         R"({"data":[]})",
         {}},
        {"file content",
         [](Services &s) { return discardResult(s.files.content(u"f1"_s, {})); },
         "GET",
         "/api/v1/files/f1/content",
         "bytes",
         {}},
        {"thumbnail",
         [](Services &s) { return discardResult(s.files.thumbnail(u"f1"_s, {})); },
         "GET",
         "/api/v1/files/f1/thumbnail",
         "bytes",
         {}},
        {"workspaces",
         [](Services &s) { return discardResult(s.workspaces.workspaces({})); },
         "GET",
         "/api/v1/corvalint/workspaces",
         "[]",
         {}},
        {"create workspace on a runner",
         [](Services &s) {
             return discardResult(s.workspaces.createWorkspace(u"backend"_s, u"r1"_s, {}));
         },
         "POST", "/api/v1/corvalint/workspaces", R"({"id":"w1"})",
         R"({"name":"backend","runner_id":"r1"})"},
        {"create workspace without a runner",
         [](Services &s) {
             return discardResult(s.workspaces.createWorkspace(u"backend"_s, std::nullopt, {}));
         },
         "POST", "/api/v1/corvalint/workspaces", R"({"id":"w1"})", R"({"name":"backend"})"},
        {"delete workspace",
         [](Services &s) { return s.workspaces.deleteWorkspace(u"w1"_s, {}); },
         "DELETE",
         "/api/v1/corvalint/workspaces/w1",
         "",
         {}},
        {"workspace chats",
         [](Services &s) { return discardResult(s.workspaces.workspaceChats(u"w1"_s, 1, {})); },
         "GET",
         "/api/v1/corvalint/workspaces/w1/chats?page=1",
         "[]",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerAll(200, c.reply);
        const auto before = server.requests().size();
        const CallOutcome outcome = outcomeOf(c.call(services));
        EXPECT_EQ(outcome.kind, CallOutcome::Kind::Success);

        const QList<RecordedRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const RecordedRequest &request = requests.last();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
        EXPECT_EQ(request.body, c.body);
        if (c.body.isNull()) {
            EXPECT_FALSE(request.hasHeader("Content-Type"));
        } else {
            EXPECT_EQ(request.header("Content-Type"), "application/json");
        }
    }
}

// The operations that put an identifier into a path, with the path around it and the query
// they send.
struct PathOperation
{
    const char *name;
    IDCall call;
    QString before;
    QString after;
    QByteArray query;
};

std::vector<PathOperation> pathOperations()
{
    return {
        {"history page",
         [](Services &s, QString id) {
             return discardResult(s.chats.chat(std::move(id), 10, std::nullopt, {}));
         },
         u"/api/v1/chats/"_s, u""_s, "messages_limit=10"},
        {"rename",
         [](Services &s, QString id) { return s.chats.renameChat(std::move(id), u"T"_s, {}); },
         u"/api/v1/chats/"_s, u""_s, ""},
        {"delete chat",
         [](Services &s, QString id) { return s.chats.deleteChat(std::move(id), {}); },
         u"/api/v1/chats/"_s, u""_s, ""},
        {"toggle pin",
         [](Services &s, QString id) {
             return discardResult(s.chats.togglePin(std::move(id), {}));
         },
         u"/api/v1/chats/"_s, u"/pin"_s, ""},
        {"mark viewed",
         [](Services &s, QString id) {
             return discardResult(s.chats.markViewed(std::move(id), {}));
         },
         u"/api/v1/chats/"_s, u"/viewed"_s, ""},
        {"project chats",
         [](Services &s, QString id) {
             return discardResult(s.projects.projectChats(std::move(id), 1, {}));
         },
         u"/api/v1/projects/"_s, u"/chats"_s, "page=1"},
        {"agent chats",
         [](Services &s, QString id) {
             return discardResult(s.agents.agentChats(std::move(id), 1, {}));
         },
         u"/api/v1/agents/"_s, u"/chats"_s, "page=1"},
        {"file content",
         [](Services &s, QString id) { return discardResult(s.files.content(std::move(id), {})); },
         u"/api/v1/files/"_s, u"/content"_s, ""},
        {"thumbnail",
         [](Services &s, QString id) {
             return discardResult(s.files.thumbnail(std::move(id), {}));
         },
         u"/api/v1/files/"_s, u"/thumbnail"_s, ""},
        {"delete workspace",
         [](Services &s, QString id) { return s.workspaces.deleteWorkspace(std::move(id), {}); },
         u"/api/v1/corvalint/workspaces/"_s, u""_s, ""},
        {"workspace chats",
         [](Services &s, QString id) {
             return discardResult(s.workspaces.workspaceChats(std::move(id), 1, {}));
         },
         u"/api/v1/corvalint/workspaces/"_s, u"/chats"_s, "page=1"},
    };
}

TEST_F(CatalogueServiceTest, RefusedIdentifiersSendNothing)
{
    int asked = 0;
    tokens->onAsk = [&asked] { ++asked; };
    answerAll(200, "{}");
    const QString refused[] = {u""_s, u"/"_s, u"a/b"_s, u"/a"_s, u"a/"_s, u"."_s, u".."_s};
    for (const PathOperation &operation : pathOperations()) {
        for (const QString &id : refused) {
            SCOPED_TRACE(std::string(operation.name) + " with \"" + id.toStdString() + "\"");
            EXPECT_EQ(outcomeOf(operation.call(services, id)).kind,
                      CallOutcome::Kind::InvalidIdentifier);
        }
    }
    EXPECT_EQ(asked, 0) << "no call got as far as asking for a token";

    // A good call behind them is the only request the server ever sees.
    runToEnd(services.chats.deleteChat(u"c1"_s, {}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, "/api/v1/chats/c1");
}

TEST_F(CatalogueServiceTest, OddIdentifiersStayOnePathSegment)
{
    answerAll(200, R"({"id":"c1","pinned":true})");
    const QString ids[] = {u".hidden"_s, u"a.b"_s,   u"..."_s,   u"a?b"_s,  u"a#b"_s,
                           u"%2e%2e"_s,  u"a%2Fb"_s, u"a\\b"_s,  u" c1 "_s, u"a b+c"_s,
                           u"a;b=c"_s,   u"a&b=c"_s, u"чат-1"_s, u"?"_s,    u"#"_s};
    for (const PathOperation &operation : pathOperations()) {
        for (const QString &id : ids) {
            SCOPED_TRACE(std::string(operation.name) + " with \"" + id.toStdString() + "\"");
            const auto before = server.requests().size();
            // The reply does not matter here: a list operation may find it malformed.
            outcomeOf(operation.call(services, id));
            const QList<RecordedRequest> requests = server.requests();
            ASSERT_EQ(requests.size(), before + 1);
            const RecordedRequest &request = requests.last();

            const QString wanted = operation.before + id + operation.after;
            const QStringList expected = wanted.split(u'/');
            const QStringList sent = request.path.split(u'/');
            ASSERT_EQ(sent.size(), expected.size()) << request.target.toStdString();
            for (qsizetype i = 0; i < sent.size(); ++i) {
                EXPECT_EQ(QUrl::fromPercentEncoding(sent[i].toUtf8()), expected[i]);
            }
            EXPECT_EQ(request.rawQuery, operation.query) << request.target.toStdString();
        }
    }
}

TEST_F(CatalogueServiceTest, PagesBelowOneAskForTheFirst)
{
    answerAll(200, "[]");
    const std::function<QCoro::Task<std::vector<ChatInfo>>(Services &, int)> listings[] = {
        [](Services &s, int page) { return s.projects.projectChats(u"p1"_s, page, {}); },
        [](Services &s, int page) { return s.agents.agentChats(u"a1"_s, page, {}); },
        [](Services &s, int page) { return s.workspaces.workspaceChats(u"w1"_s, page, {}); },
    };
    const std::pair<int, QString> pages[] = {
        {0, u"1"_s}, {-1, u"1"_s}, {INT_MIN, u"1"_s},
        {1, u"1"_s}, {2, u"2"_s},  {INT_MAX, u"2147483647"_s},
    };
    for (const auto &listing : listings) {
        for (const auto &[page, sent] : pages) {
            SCOPED_TRACE(page);
            runToEnd(listing(services, page));
            ASSERT_FALSE(server.requests().isEmpty());
            const RecordedRequest request = server.requests().last();
            ASSERT_EQ(request.queryItems.size(), 1);
            EXPECT_EQ(request.queryItems.first(), std::make_pair(u"page"_s, sent));
        }
    }
}

TEST_F(CatalogueServiceTest, ListsMustBeBareArrays)
{
    // Each list operation and the ids of what it gave.
    using Listing = std::function<QCoro::Task<QStringList>(Services &)>;
    const std::pair<const char *, Listing> listings[] = {
        {"chats", [](Services &s) { return idsOf(s.chats.listChats({})); }},
        {"project chats",
         [](Services &s) { return idsOf(s.projects.projectChats(u"p"_s, 1, {})); }},
        {"agent chats", [](Services &s) { return idsOf(s.agents.agentChats(u"a"_s, 1, {})); }},
        {"workspace chats",
         [](Services &s) { return idsOf(s.workspaces.workspaceChats(u"w"_s, 1, {})); }},
        {"projects", [](Services &s) { return idsOf(s.projects.projects({})); }},
        {"agents", [](Services &s) { return idsOf(s.agents.agents(ChatAgent::Scope::Mine, {})); }},
        {"workspaces", [](Services &s) { return idsOf(s.workspaces.workspaces({})); }},
    };
    struct Reply
    {
        QByteArray body;
        // None: malformed.
        std::optional<QStringList> ids;
    };
    const Reply replies[] = {
        {"[]", QStringList()},
        {R"([{"id":"x1"},{"title":"без id"},{"id":"  "},7,null,"x3",{"id":"x2"}])",
         QStringList{u"x1"_s, u"x2"_s}},
        {R"({"chats":[]})", std::nullopt},
        {R"({"data":[{"id":"x1"}]})", std::nullopt},
        {"", std::nullopt},
        {"null", std::nullopt},
        {R"("x1")", std::nullopt},
        {"[", std::nullopt},
    };
    for (const auto &[name, listing] : listings) {
        for (const Reply &reply : replies) {
            SCOPED_TRACE(std::string(name) + " answered " + reply.body.toStdString());
            answerAll(200, reply.body);
            if (reply.ids) {
                EXPECT_EQ(runToEnd(listing(services)), *reply.ids);
            } else {
                EXPECT_TRUE(isMalformed(outcomeOf(listing(services))));
            }
        }
    }
}

TEST_F(CatalogueServiceTest, ServerRefusalsPassThroughUnchanged)
{
    const Call calls[] = {
        [](Services &s) { return discardResult(s.chats.listChats({})); },
        [](Services &s) { return discardResult(s.chats.chatStatuses({u"c1"_s}, {})); },
        [](Services &s) { return discardResult(s.chats.chat(u"c1"_s, 15, std::nullopt, {})); },
        [](Services &s) { return s.chats.renameChat(u"c1"_s, u"T"_s, {}); },
        [](Services &s) { return discardResult(s.agents.startAgentChat(u"a1"_s, u"T"_s, {})); },
        [](Services &s) { return discardResult(s.models.models({})); },
        [](Services &s) {
            return discardResult(
                s.files.upload(u"a.txt"_s, u"text/plain"_s, QByteArrayLiteral("a"), {}));
        },
        [](Services &s) { return discardResult(s.files.content(u"f1"_s, {})); },
        [](Services &s) { return discardResult(s.workspaces.createWorkspace(u"w"_s, {}, {})); },
    };
    answerAll(404, R"({"detail":"Чат не найден","code":"not_found"})");
    for (const Call &call : calls) {
        const CallOutcome outcome = outcomeOf(call(services));
        ASSERT_TRUE(outcome.apiError);
        const ServerError *refusal = outcome.apiError->serverError();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->status, 404);
        EXPECT_EQ(refusal->message, u"Чат не найден"_s);
    }
}

} // namespace
} // namespace velmorix::chat
