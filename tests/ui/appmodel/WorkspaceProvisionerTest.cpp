#include "ui/appmodel/WorkspaceProvisioner.h"

#include "chat/library/WorkspacesService.h"
#include "chat/wire/ChatServiceError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

struct ProvisionerRig
{
    ServerDouble server;
    WorkspaceProvisioner provisioner{std::make_shared<chat::WorkspacesService>(
        clientOf(server, std::make_shared<FixedToken>()))};
};

TEST(WorkspaceProvisionerTest, CreatingGivesTheNewWorkspacesIdentifierWhateverElseItHolds)
{
    ProvisionerRig rig;
    rig.server.on("POST", u"/api/v1/corvalint/workspaces")
        .reply(ScriptedReply::json(
            201, R"({"id":"w7","name":"другое","runner_id":"r9","status":"creating"})"));
    EXPECT_EQ(runToEnd(rig.provisioner.createWorkspace(u"project"_s, u"runner-1"_s, {})), u"w7"_s);
    const QList<RecordedRequest> sent = rig.server.requestsTo(u"/api/v1/corvalint/workspaces");
    ASSERT_EQ(sent.size(), 1);
    const JSONValue body = JSONValue::parseData(sent.front().body);
    EXPECT_EQ(body[u"name"].stringValue(), u"project"_s);
    EXPECT_EQ(body[u"runner_id"].stringValue(), u"runner-1"_s);
}

TEST(WorkspaceProvisionerTest, DeletingAnUnsafeIdentifierSendsNothing)
{
    ProvisionerRig rig;
    rig.server.on("DELETE", u"/api/v1/corvalint/workspaces/w7").reply(ScriptedReply::json(204, ""));
    runToEnd(rig.provisioner.deleteWorkspace(u"w7"_s, {}));
    EXPECT_EQ(rig.server.requests().size(), 1);
    for (const QString &unsafe : {u"a/b"_s, u".."_s, QString()}) {
        EXPECT_THROW(runToEnd(rig.provisioner.deleteWorkspace(unsafe, {})), chat::ChatServiceError)
            << unsafe.toStdString();
    }
    EXPECT_EQ(rig.server.requests().size(), 1);
}

} // namespace
} // namespace velmorix::ui
