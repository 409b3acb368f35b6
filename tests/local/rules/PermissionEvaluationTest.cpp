#include "local/rules/PermissionEvaluation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using M = FolderMode;
using V = PermissionVerdict;
using Effect = PermissionRule::Effect;

const QString planEdits =
    u"Режим «План»: правки файлов отключены. Опишите, что и где нужно изменить; изменения станут "
    u"возможны, когда человек переключит режим."_s;
const QString planCommands =
    u"Режим «План»: команды отключены. Опишите план действий; выполнять его можно будет, когда "
    u"человек переключит режим."_s;
const QString gitText = u"Служебный каталог .git напрямую не меняется: используйте команды git."_s;

PermissionRule commandRule(Effect effect, QStringList prefix, bool exact = false)
{
    return {u"C"_s, effect, PermissionRule::Command{std::move(prefix), exact}, 1};
}

QString denyText(const QString &label)
{
    return u"Запрещено правилом этой папки ("_s + label +
           u"). Повторять попытку не нужно: правило меняет только человек."_s;
}

TEST(PermissionEvaluationTest, TheModeAloneDecidesWhenNoRuleMatches)
{
    const PermissionSubject read = ReadSubject{u"src/a.c"_s, false};
    const PermissionSubject secret = ReadSubject{u".env"_s, true};
    const PermissionSubject write = WriteSubject{u"src/a.c"_s};
    const PermissionSubject command = CommandSubject{u"make"_s, {}};
    struct Row
    {
        FolderMode mode;
        V read, secret, write, command;
    };
    const Row table[] = {
        {M::Plan, V::allow(ApprovalSource::Mode), V::ask(true),
         V::deny(ApprovalSource::Mode, planEdits), V::deny(ApprovalSource::Mode, planCommands)},
        {M::Ask, V::allow(ApprovalSource::Mode), V::ask(true), V::ask(true), V::ask(true)},
        {M::AutoEdit, V::allow(ApprovalSource::Mode), V::ask(true), V::allow(ApprovalSource::Mode),
         V::ask(true)},
        {M::Sandbox, V::allow(ApprovalSource::Mode), V::ask(true), V::allow(ApprovalSource::Mode),
         V::allow(ApprovalSource::Mode)},
        {M::Full, V::allow(ApprovalSource::Mode), V::allow(ApprovalSource::Mode),
         V::allow(ApprovalSource::Mode), V::allow(ApprovalSource::Mode)},
    };
    for (const Row &row : table) {
        const auto mode = rawValue(row.mode).toStdString();
        EXPECT_EQ(permissions::evaluate(read, row.mode, {}), row.read) << mode;
        EXPECT_EQ(permissions::evaluate(secret, row.mode, {}), row.secret) << mode;
        EXPECT_EQ(permissions::evaluate(write, row.mode, {}), row.write) << mode;
        EXPECT_EQ(permissions::evaluate(command, row.mode, {}), row.command) << mode;
    }
}

TEST(PermissionEvaluationTest, RulesTakePrecedenceAsTheyShould)
{
    const std::vector<PermissionRule> denyPush{commandRule(Effect::Deny, {u"git"_s, u"push"_s})};
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"cd app && git push origin main"_s, {}},
                                    M::Full, denyPush),
              V::deny(ApprovalSource::Rule, denyText(u"команда «git push»"_s)));

    const std::vector<PermissionRule> make{commandRule(Effect::Deny, {u"make"_s})};
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"FOO=1 make test"_s, {}}, M::Ask, make).kind,
              V::Kind::Deny);
    const std::vector<PermissionRule> allowMake{commandRule(Effect::Allow, {u"make"_s})};
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"FOO=1 make test"_s, {}}, M::Ask, allowMake),
              V::ask(true));

    const std::vector<PermissionRule> npmTest{commandRule(Effect::Allow, {u"npm"_s, u"test"_s})};
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"npm test -- --watch"_s, {}}, M::Ask, npmTest),
              V::allow(ApprovalSource::Rule));
    EXPECT_EQ(
        permissions::evaluate(CommandSubject{u"npm test | tee out.txt"_s, {}}, M::Ask, npmTest),
        V::ask(false));
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"npm test"_s, {{u"CI"_s, u"1"_s}}}, M::AutoEdit,
                                    npmTest),
              V::ask(false));

    const std::vector<PermissionRule> git{commandRule(Effect::Allow, {u"git"_s})};
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"gitk"_s, {}}, M::Ask, git), V::ask(true));

    const std::vector<PermissionRule> both{
        {u"A"_s, Effect::Allow, PermissionRule::Write{u"docs/"_s}, 1},
        {u"B"_s, Effect::Ask, PermissionRule::Write{u"*.md"_s}, 1}};
    EXPECT_EQ(permissions::evaluate(WriteSubject{u"docs/a.md"_s}, M::AutoEdit, both),
              V::ask(false));

    const std::vector<PermissionRule> denyWrite{
        {u"D"_s, Effect::Deny, PermissionRule::Write{u"*.lock"_s}, 1}};
    EXPECT_EQ(permissions::evaluate(WriteSubject{u"a/yarn.lock"_s}, M::Plan, denyWrite),
              V::deny(ApprovalSource::Rule, denyText(u"запись «*.lock»"_s)));

    const std::vector<PermissionRule> allowSecret{
        {u"S"_s, Effect::Allow, PermissionRule::Read{u"/config/.env"_s}, 1}};
    EXPECT_EQ(permissions::evaluate(ReadSubject{u"config/.env"_s, true}, M::Plan, allowSecret),
              V::allow(ApprovalSource::Rule));
}

TEST(PermissionEvaluationTest, ProtectedPathsRefuseWritesInEveryModeButFull)
{
    const QString ignoreText =
        u"Файл .velmorixignore определяет, что агенту видеть нельзя, и меняет его только человек."_s;
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u".git/config"_s, gitText},
        {u"sub/.git/HEAD"_s, gitText},
        {u".GIT/config"_s, gitText},
        {u"notes/.git"_s, std::nullopt},
        {u".velmorixignore"_s, ignoreText},
        {u".VelmorixIgnore"_s, ignoreText},
        {u"sub/.velmorixignore"_s, std::nullopt},
    };
    for (const auto &[path, refusal] : cases) {
        const V sandbox = permissions::evaluate(WriteSubject{path}, M::Sandbox, {});
        EXPECT_EQ(sandbox, refusal ? V::deny(ApprovalSource::Rule, *refusal)
                                   : V::allow(ApprovalSource::Mode))
            << path.toStdString();
        EXPECT_EQ(permissions::evaluate(WriteSubject{path}, M::Full, {}),
                  V::allow(ApprovalSource::Mode));
    }
    EXPECT_EQ(permissions::evaluate(WriteSubject{u".git/config"_s}, M::Plan, {}),
              V::deny(ApprovalSource::Rule, gitText));
}

TEST(PermissionEvaluationTest, DenyRulesSeeThroughPathsWrappersAndShells)
{
    const std::vector<PermissionRule> rules{commandRule(Effect::Deny, {u"git"_s, u"push"_s}),
                                            commandRule(Effect::Ask, {u"rm"_s})};
    const std::pair<QString, V::Kind> cases[] = {
        {u"git push"_s, V::Kind::Deny},
        {u"/usr/bin/git push"_s, V::Kind::Deny},
        {u"./git push"_s, V::Kind::Deny},
        {u"env A=1 git push"_s, V::Kind::Deny},
        {u"env -i PATH=/bin git push"_s, V::Kind::Deny},
        {u"command git push"_s, V::Kind::Deny},
        {u"exec git push"_s, V::Kind::Deny},
        {u"nohup git push"_s, V::Kind::Deny},
        {u"nice -n 5 git push"_s, V::Kind::Deny},
        {u"time git push"_s, V::Kind::Deny},
        {u"timeout -s KILL 10 git push"_s, V::Kind::Deny},
        {u"xargs -n 1 git push"_s, V::Kind::Deny},
        {u"sh -c 'git push'"_s, V::Kind::Deny},
        {u"bash -lc \"git push origin\""_s, V::Kind::Deny},
        {u"/bin/dash -c 'cd x; git push'"_s, V::Kind::Deny},
        {u"zsh -o pipefail -c 'git push'"_s, V::Kind::Deny},
        {u"env nice timeout 5 /usr/bin/git push"_s, V::Kind::Deny},
        {u"sh -c \"bash -c 'git push'\""_s, V::Kind::Deny},
        {u"env -S 'git push'"_s, V::Kind::Deny},
        {u"/bin/rm -rf x"_s, V::Kind::Ask},
        {u"sh -c 'rm x'"_s, V::Kind::Ask},
        // What the rules do not name stays with the mode.
        {u"git status"_s, V::Kind::Allow},
        {u"sh -c 'git status'"_s, V::Kind::Allow},
        {u"echo git push"_s, V::Kind::Allow},
    };
    for (const auto &[line, kind] : cases)
        EXPECT_EQ(permissions::evaluate(CommandSubject{line, {}}, M::Sandbox, rules).kind, kind)
            << line.toStdString();
}

TEST(PermissionEvaluationTest, AllowRulesDoNotSeeThroughWrappers)
{
    const std::vector<PermissionRule> rules{commandRule(Effect::Allow, {u"git"_s})};
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"/usr/bin/git status"_s, {}}, M::Ask, rules),
              V::ask(true));
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"env git status"_s, {}}, M::Ask, rules),
              V::ask(true));
}

TEST(PermissionEvaluationTest, ARememberedCommandAllowsOnlyItsOwnWords)
{
    const std::vector<PermissionRule> rules{
        commandRule(Effect::Allow, {u"rm"_s, u"-rf"_s, u"build"_s}, true)};
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"rm -rf build"_s, {}}, M::Ask, rules),
              V::allow(ApprovalSource::Rule));
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"rm -rf build ~/x"_s, {}}, M::Ask, rules),
              V::ask(true));
    const std::vector<PermissionRule> written{
        commandRule(Effect::Allow, {u"rm"_s, u"-rf"_s, u"build"_s})};
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"rm -rf build/x"_s, {}}, M::Ask, written),
              V::ask(true));
    EXPECT_EQ(permissions::evaluate(CommandSubject{u"rm -rf build x"_s, {}}, M::Ask, written),
              V::allow(ApprovalSource::Rule));
}

TEST(PermissionEvaluationTest, APathPatternNamesExactlyThatPathOrNothing)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"docs/a b.md"_s, u"/docs/a b.md"_s},
        {u"#notes"_s, u"/#notes"_s},
        {u"a*b"_s, std::nullopt},
        {u"a?b"_s, std::nullopt},
        {u"trailing "_s, std::nullopt},
        {u"trailing\t"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"a\nb"_s, std::nullopt},
        {u"a\rb"_s, std::nullopt},
        // Ignore rules also end a line at these: one path must not become two patterns.
        {u"a\u000Bb"_s, std::nullopt},
        {u"a\u000Cb"_s, std::nullopt},
        {u"a\u0085b"_s, std::nullopt},
        {u"a\u2028b"_s, std::nullopt},
        {u"a\u2029b"_s, std::nullopt},
    };
    for (const auto &[path, pattern] : cases)
        EXPECT_EQ(permissions::pathRulePattern(path), pattern) << path.toStdString();
    // The pattern matches the path it came from.
    EXPECT_TRUE(permissions::pathRuleMatches(u"/#notes"_s, u"#notes"_s));
    EXPECT_TRUE(permissions::pathRuleMatches(u"/docs/a b.md"_s, u"docs/a b.md"_s));
    EXPECT_FALSE(permissions::pathRuleMatches(u"/docs/a b.md"_s, u"x/docs/a b.md"_s));
}

} // namespace
} // namespace velmorix::local
