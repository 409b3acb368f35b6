#include "local/rules/PermissionEngine.h"

#include "local/rules/WorkspaceFolder.h"
#include "local/support/LocalStorageError.h"
#include "tests/local/LocalTesting.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Effect = PermissionRule::Effect;

Clock fixedClock(qint64 msecs)
{
    return [msecs] { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); };
}

class PermissionEngineTest : public ::testing::Test
{
protected:
    std::unique_ptr<PermissionEngine> open()
    {
        return runToEnd(
            PermissionEngine::open(file(), OrganizationPolicy::unrestricted(), fixedClock(1'500)));
    }
    QString file() const { return m_dir.filePath(u"store/rules.json"_s); }

    QTemporaryDir m_dir;
};

TEST_F(PermissionEngineTest, AMissingFileGivesNoRulesAndWritesNothing)
{
    const auto engine = open();
    EXPECT_TRUE(engine->rules(u"w1"_s).empty());
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(PermissionEngineTest, ARuleIsStoredPrivatelyAndReadBack)
{
    const auto engine = open();
    const PermissionRule rule = runToEnd(
        engine->addRule(Effect::Deny, PermissionRule::Command{{u"git"_s, u"push"_s}}, u"w1"_s, {}));
    EXPECT_EQ(rule.id.size(), 36);
    EXPECT_EQ(rule.id, rule.id.toUpper());
    EXPECT_EQ(rule.createdAt, 1.5);
    EXPECT_EQ(testing::modeOf(file()), 0600);
    EXPECT_EQ(testing::readFile(file()),
              R"({"w1":[{"createdAt":1.5,"effect":"deny","id":")" + rule.id.toUtf8() +
                  R"(","subject":{"command":{"prefix":["git","push"]}}}]})");

    const auto reopened = open();
    EXPECT_EQ(reopened->rules(u"w1"_s), std::vector<PermissionRule>{rule});
}

TEST_F(PermissionEngineTest, TheSameRuleTwiceIsStoredOnce)
{
    const auto engine = open();
    const auto subject = PermissionRule::Write{u"*.lock"_s};
    const PermissionRule first = runToEnd(engine->addRule(Effect::Deny, subject, u"w"_s, {}));
    const PermissionRule second = runToEnd(engine->addRule(Effect::Deny, subject, u"w"_s, {}));
    EXPECT_EQ(first, second);
    const PermissionRule other = runToEnd(engine->addRule(Effect::Ask, subject, u"w"_s, {}));
    EXPECT_NE(other.id, first.id);
    EXPECT_EQ(engine->rules(u"w"_s).size(), 2u);
}

TEST_F(PermissionEngineTest, ChangesAskedTogetherAreAppliedOneAfterAnother)
{
    const auto engine = open();
    auto first = engine->addRule(Effect::Deny, PermissionRule::Read{u"a"_s}, u"w"_s, {});
    auto second = engine->addRule(Effect::Deny, PermissionRule::Read{u"b"_s}, u"w"_s, {});
    auto third = engine->addRule(Effect::Deny, PermissionRule::Read{u"c"_s}, u"v"_s, {});
    runToEnd(std::move(third));
    runToEnd(std::move(second));
    runToEnd(std::move(first));
    // Each write started from the one before: none of them lost another's rule.
    const auto reopened = open();
    ASSERT_EQ(reopened->rules(u"w"_s).size(), 2u);
    EXPECT_EQ(reopened->rules(u"w"_s)[0].subject,
              PermissionRule::Subject(PermissionRule::Read{u"a"_s}));
    EXPECT_EQ(reopened->rules(u"v"_s).size(), 1u);
}

TEST_F(PermissionEngineTest, SubjectsThatMatchNothingAreRefused)
{
    const auto engine = open();
    const PermissionRule::Subject empties[] = {
        PermissionRule::Command{{}},
        PermissionRule::Command{{u"echo"_s, u""_s}},
        PermissionRule::Read{u"#notes"_s},
        PermissionRule::Write{u"   "_s},
    };
    for (const auto &subject : empties)
        EXPECT_THROW(runToEnd(engine->addRule(Effect::Allow, subject, u"w"_s, {})),
                     PermissionRuleError);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(PermissionEngineTest, RemovingKeepsAnEmptyListAndRemovingAllDropsIt)
{
    const auto engine = open();
    const PermissionRule rule =
        runToEnd(engine->addRule(Effect::Deny, PermissionRule::Read{u"secret/"_s}, u"w"_s, {}));
    runToEnd(engine->removeRule(u"NO-SUCH-ID"_s, u"w"_s, {}));
    EXPECT_EQ(engine->rules(u"w"_s).size(), 1u);
    runToEnd(engine->removeRule(rule.id, u"w"_s, {}));
    EXPECT_EQ(testing::readFile(file()), R"({"w":[]})");
    runToEnd(engine->removeAllRules(u"w"_s, {}));
    EXPECT_EQ(testing::readFile(file()), "{}");
}

TEST_F(PermissionEngineTest, AFailedWriteKeepsMemoryAndFile)
{
    const auto engine = open();
    const PermissionRule kept =
        runToEnd(engine->addRule(Effect::Deny, PermissionRule::Read{u"a"_s}, u"w"_s, {}));
    const QByteArray before = testing::readFile(file());

    const QString folder = m_dir.filePath(u"store"_s);
    ASSERT_TRUE(QDir().rename(folder, folder + u".aside"_s));
    ASSERT_TRUE(testing::writeFile(folder, "a file where the folder was"));
    EXPECT_THROW(runToEnd(engine->addRule(Effect::Deny, PermissionRule::Read{u"b"_s}, u"w"_s, {})),
                 LocalStorageError);
    EXPECT_EQ(engine->rules(u"w"_s), std::vector<PermissionRule>{kept});

    QFile::remove(folder);
    ASSERT_TRUE(QDir().rename(folder + u".aside"_s, folder));
    EXPECT_EQ(testing::readFile(file()), before);
}

TEST_F(PermissionEngineTest, AFileThatCannotBeUsedStopsCreation)
{
    QDir().mkpath(file());
    EXPECT_THROW(open(), LocalStorageError);

    QDir().rmdir(file());
    for (const QByteArray &bytes :
         {QByteArray("[]"), QByteArray(R"({"w":[{"effect":"deny"}]})"), QByteArray("not json")}) {
        testing::writeFile(file(), bytes);
        try {
            open();
            ADD_FAILURE() << "opened over " << bytes.constData();
        } catch (const LocalStorageError &error) {
            EXPECT_EQ(error, LocalStorageError::corrupted(file()));
        }
        EXPECT_EQ(testing::readFile(file()), bytes);
    }
}

TEST_F(PermissionEngineTest, RememberingStoresWhatAllowsTheSameRequestNextTime)
{
    const auto engine = open();
    const WorkspaceFolder folder{u"w"_s, u"proj"_s, u"/p"_s, FolderMode::Plan, {}, 0};
    const PermissionSubject secret = ReadSubject{u"config/.env"_s, true};
    EXPECT_EQ(engine->verdict(secret, folder), PermissionVerdict::ask(true));
    const auto rule = runToEnd(engine->rememberAllow(secret, u"w"_s, {}));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->subject, PermissionRule::Subject(PermissionRule::Read{u"/config/.env"_s}));
    EXPECT_EQ(engine->verdict(secret, folder), PermissionVerdict::allow(ApprovalSource::Rule));

    const auto command =
        runToEnd(engine->rememberAllow(CommandSubject{u"rm -rf build"_s, {}}, u"w"_s, {}));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->subject, PermissionRule::Subject(PermissionRule::Command{
                                    {u"rm"_s, u"-rf"_s, u"build"_s}, true}));

    for (const QString &line : {u"echo 'x"_s, u"ls | wc"_s})
        EXPECT_FALSE(runToEnd(engine->rememberAllow(CommandSubject{line, {}}, u"w"_s, {})));
    EXPECT_FALSE(runToEnd(engine->rememberAllow(WriteSubject{u"a*"_s}, u"w"_s, {})));
    EXPECT_EQ(engine->rules(u"w"_s).size(), 2u);
}

TEST_F(PermissionEngineTest, ThePolicyClampsModesAndNetwork)
{
    const auto engine = open();
    using M = FolderMode;
    const auto folder = [](M mode, std::optional<NetworkAccess> network) {
        return WorkspaceFolder{u"w"_s, u"n"_s, u"/p"_s, mode, network, 0};
    };
    EXPECT_TRUE(engine->isNetworkClosed(folder(M::Sandbox, {})));
    EXPECT_FALSE(engine->isNetworkClosed(folder(M::Sandbox, NetworkAccess::Open)));
    EXPECT_FALSE(engine->isNetworkClosed(folder(M::Full, NetworkAccess::Closed)));
    EXPECT_FALSE(engine->isNetworkClosed(folder(M::Ask, {})));
    EXPECT_TRUE(engine->isNetworkClosed(folder(M::Ask, NetworkAccess::Closed)));

    engine->setPolicy({{M::Ask, M::Sandbox}});
    EXPECT_EQ(engine->effectiveMode(folder(M::Full, {})), M::Sandbox);
    EXPECT_EQ(engine->effectiveMode(folder(M::AutoEdit, {})), M::Ask);
    EXPECT_EQ(engine->effectiveMode(folder(M::Plan, {})), M::Plan);
    EXPECT_TRUE(engine->isNetworkClosed(folder(M::Full, {})));
    EXPECT_EQ(engine->verdict(CommandSubject{u"make"_s, {}}, folder(M::Full, {})),
              PermissionVerdict::allow(ApprovalSource::Mode));
    EXPECT_EQ(engine->verdict(WriteSubject{u"a"_s}, folder(M::AutoEdit, {})),
              PermissionVerdict::ask(true));
}

} // namespace
} // namespace velmorix::local
