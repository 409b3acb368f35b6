#include "chat/library/WorkspacesService.h"

#include "chat/library/ChatAgentsService.h"
#include "tests/chat/library/CatalogueServiceTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

// The two operations that create a record: a workspace, and a chat with an agent.
class CreatingServiceTest : public CatalogueServiceFixture
{
protected:
    WorkspacesService workspaces{client};
    AgentsService agents{client};
};

TEST_F(CreatingServiceTest, NewRecordsComeFromTheWholeReply)
{
    server.on("POST", u"/api/v1/corvalint/workspaces")
        .reply(ScriptedReply::json(
            201, R"({"id":"w1","name":"backend","runner_id":"r1","status":"creating"})"));
    server.on("POST", u"/api/v1/chats/new")
        .reply(ScriptedReply::json(
            200, R"({"id":"c9","title":"Договор","agent_id":"a1","created_at":1700000000})"));

    EXPECT_EQ(
        runToEnd(workspaces.createWorkspace(u"backend"_s, u"r1"_s, {})),
        (CodeWorkspace{
            .id = u"w1"_s, .name = u"backend"_s, .runnerID = u"r1"_s, .status = u"creating"_s}));
    EXPECT_EQ(runToEnd(agents.startAgentChat(u"a1"_s, u"Договор"_s, {})),
              (ChatInfo{.id = u"c9"_s,
                        .title = u"Договор"_s,
                        .createdAt = Instant(std::chrono::duration<double>(1700000000)),
                        .agentID = u"a1"_s}));
}

TEST_F(CreatingServiceTest, ARecordlessReplyIsMalformed)
{
    const QByteArray replies[] = {
        R"({})", R"({"id":""})", R"({"workspace":{"id":"w1"}})", R"(["w1"])", "", "null"};
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        server.on("POST", u"/api/v1/corvalint/workspaces").reply(ScriptedReply::json(200, reply));
        server.on("POST", u"/api/v1/chats/new").reply(ScriptedReply::json(200, reply));
        EXPECT_TRUE(isMalformed(outcomeOf(workspaces.createWorkspace(u"w"_s, std::nullopt, {}))));
        EXPECT_TRUE(isMalformed(outcomeOf(agents.startAgentChat(u"a1"_s, u"T"_s, {}))));
    }
}

} // namespace
} // namespace velmorix::chat
