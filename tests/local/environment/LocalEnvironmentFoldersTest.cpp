#include "local/environment/LocalEnvironment.h"
#include "local/environment/LocalEnvironmentError.h"
#include "local/rules/WorkspaceFolderError.h"
#include "local/support/LocalStorageError.h"
#include "tests/local/environment/EnvironmentRig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::EnvironmentRig;
using testing::writeFile;

template <typename Error>
std::optional<Error> failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &error) {
        return error;
    }
    return std::nullopt;
}

TEST(LocalEnvironmentFoldersTest, ANewWorkspaceNeedsTheRegisteredRunner)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.make();
    const auto refused = failureOf<LocalEnvironmentError>([&] {
        runToEnd(environment.createWorkspaceForFolder(rig.project, {}, FolderMode::Ask, {}));
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, LocalEnvironmentError::Case::DeviceNotRegistered);
    EXPECT_TRUE(rig.provisioning->created.isEmpty());

    runToEnd(environment.start({}));
    rig.connectPeer();
    const WorkspaceFolder folder =
        runToEnd(environment.createWorkspaceForFolder(rig.project, {}, FolderMode::Ask, {}));
    EXPECT_EQ(rig.provisioning->created, QStringList{u"project"_s});
    EXPECT_EQ(rig.provisioning->runners, QStringList{u"runner-1"_s});
    EXPECT_EQ(folder.workspaceID, u"ws-new"_s);
    EXPECT_EQ(folder.path, rig.project);
    ASSERT_EQ(environment.state().folders.size(), 1u);
    EXPECT_EQ(environment.state().folders.front(), folder);

    // The home folder is refused before the server is asked.
    EXPECT_TRUE(failureOf<WorkspaceFolderError>([&] {
        runToEnd(environment.createWorkspaceForFolder(rig.homePath, {}, FolderMode::Ask, {}));
    }));
    EXPECT_EQ(rig.provisioning->created.size(), 1);
}

TEST(LocalEnvironmentFoldersTest, AWorkspaceWhoseFolderCannotBeStoredIsDeletedAgain)
{
    for (const bool deletionFails : {false, true}) {
        EnvironmentRig rig;
        LocalEnvironment &environment = rig.online();
        rig.addProject(FolderMode::Ask, u"ws-1"_s);
        const QString other = rig.homePath + u"/other"_s;
        QDir().mkpath(other);
        rig.provisioning->nextID = u"ws-1"_s;
        rig.provisioning->failDelete = deletionFails;

        const auto refused = failureOf<WorkspaceFolderError>([&] {
            runToEnd(environment.createWorkspaceForFolder(other, u"Другая"_s, FolderMode::Ask, {}));
        });
        ASSERT_TRUE(refused) << deletionFails;
        EXPECT_EQ(refused->kind, WorkspaceFolderError::Case::AlreadyAdded);
        EXPECT_EQ(rig.provisioning->created, QStringList{u"Другая"_s});
        EXPECT_EQ(rig.provisioning->deleted, QStringList{u"ws-1"_s});
        EXPECT_EQ(environment.folders().front().path, rig.project);
    }
}

TEST(LocalEnvironmentFoldersTest, RemovingAFolderForgetsItLocallyEvenWhenTheServerRefuses)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Ask);
    runToEnd(environment.addRule(PermissionRule::Effect::Allow,
                                 PermissionRule::Command{{u"make"_s}}, u"ws-1"_s, {}));
    ASSERT_EQ(environment.rules(u"ws-1"_s).size(), 1u);

    const auto defaultRefused = failureOf<WorkspaceFolderError>(
        [&] { runToEnd(environment.removeFolder(QString(), true, {})); });
    ASSERT_TRUE(defaultRefused);
    EXPECT_EQ(defaultRefused->kind, WorkspaceFolderError::Case::DefaultFolder);

    rig.provisioning->failDelete = true;
    EXPECT_THROW(runToEnd(environment.removeFolder(u"ws-1"_s, true, {})), std::runtime_error);
    EXPECT_EQ(rig.provisioning->deleted, QStringList{u"ws-1"_s});
    EXPECT_TRUE(environment.folders().empty());
    EXPECT_TRUE(environment.state().folders.empty());
    EXPECT_TRUE(environment.rules(u"ws-1"_s).empty());
}

TEST(LocalEnvironmentFoldersTest, ModesAreReadThroughThePolicyAndStoredAsChosen)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Full);
    environment.setPolicy({{FolderMode::Plan, FolderMode::Ask}});
    EXPECT_EQ(runToEnd(environment.folderMode(u"ws-1"_s)), FolderMode::Ask);
    EXPECT_EQ(environment.folders().front().mode, FolderMode::Full);
    EXPECT_EQ(runToEnd(environment.folderMode(u"ws-9"_s)), std::nullopt);

    runToEnd(environment.setMode(FolderMode::Plan, u"ws-1"_s, {}));
    EXPECT_EQ(environment.state().folders.front().mode, FolderMode::Plan);
    runToEnd(environment.setMode(FolderMode::Sandbox, QString(), {}));
    ASSERT_TRUE(environment.state().defaultFolder);
    EXPECT_EQ(environment.state().defaultFolder->mode, FolderMode::Sandbox);
}

TEST(LocalEnvironmentFoldersTest, TheStateIsPublishedOnlyWhenItChanges)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    int published = 0;
    QObject::connect(&environment, &LocalEnvironment::stateChanged, &environment,
                     [&published] { ++published; });
    runToEnd(environment.refreshFolders({}));
    EXPECT_EQ(published, 0);
    rig.addProject(FolderMode::Ask);
    EXPECT_EQ(published, 1);
    runToEnd(environment.renameFolder(u"ws-1"_s, u"Проект"_s, {}));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(environment.state().folders.front().name, u"Проект"_s);

    // A second start only starts the link again: the state it loaded stays as it was.
    runToEnd(environment.start({}));
    EXPECT_EQ(published, 2);
}

TEST(LocalEnvironmentFoldersTest, TheStorageFolderCanNeverBeAWorkingFolder)
{
    // Given as it is, and reached through a link: closed by its real path either way.
    for (const bool throughLink : {false, true}) {
        EnvironmentRig rig;
        const QString real = rig.homePath + u"/data/Velmorix"_s;
        QDir().mkpath(real + u"/inner"_s);
        rig.storage = real;
        if (throughLink) {
            ASSERT_TRUE(testing::makeLink(real, rig.homePath + u"/storage-link"_s));
            rig.storage = rig.homePath + u"/storage-link"_s;
        }
        LocalEnvironment &environment = rig.make();
        const auto refused = failureOf<WorkspaceFolderError>(
            [&] { runToEnd(environment.checkFolder(real + u"/inner"_s)); });
        ASSERT_TRUE(refused) << throughLink;
        EXPECT_EQ(refused->kind, WorkspaceFolderError::Case::Protected);
    }
}

TEST(LocalEnvironmentFoldersTest, AnUndecodableStoreStopsTheEnvironmentsCreation)
{
    EnvironmentRig rig;
    ASSERT_TRUE(writeFile(rig.storage + u"/rules.json"_s, "{not json"));
    const auto failure = failureOf<LocalStorageError>([&] { rig.make(); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, LocalStorageError::Case::Corrupted);
    EXPECT_EQ(failure->path, rig.storage + u"/rules.json"_s);
    EXPECT_FALSE(rig.environment);
}

} // namespace
} // namespace velmorix::local
