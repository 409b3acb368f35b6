#include "local/exec/GitDiff.h"

#include "tests/local/exec/ExecutorTesting.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QProcess>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::expectActionError;
using Code = ActionError::Code;

TEST(GitDiffTest, AcceptsOnlyPlainRevisionsAsBases)
{
    for (const QString &base :
         {u"HEAD~3"_s, u"main"_s, u"origin/main"_s, u"release-1.2^"_s, QString(120, u'a')})
        EXPECT_TRUE(GitDiff::isValidBase(base)) << base.toStdString();
    for (const QString &base : {u""_s, u"-p"_s, u"a b"_s, u"main:x"_s, QString(121, u'a'),
                                u"--output=/tmp/x"_s, u"main\n"_s})
        EXPECT_FALSE(GitDiff::isValidBase(base)) << base.toStdString();
}

TEST(GitDiffTest, ReadsStatusRecords)
{
    using File = GitDiff::ChangedFile;
    EXPECT_EQ(GitDiff::parseStatus(u"?? new.txt\0 M src/a.c\0AD gone.txt\0"_s),
              (std::vector<File>{{u"new.txt"_s, u"added"_s},
                                 {u"src/a.c"_s, u"modified"_s},
                                 {u"gone.txt"_s, u"deleted"_s}}));
    // The former path of a rename is not a changed file of its own; short records are skipped.
    EXPECT_EQ(GitDiff::parseStatus(u"R  now.txt\0before.txt\0 M\0A  ж \"q\".txt\0"_s),
              (std::vector<File>{{u"now.txt"_s, u"modified"_s}, {u"ж \"q\".txt"_s, u"added"_s}}));
}

TEST(GitDiffTest, TellsGeneratedClutter)
{
    for (const QString &path :
         {u"build/__pycache__/m.cpython-312.pyc"_s, u"pkg.egg-info/PKG-INFO"_s, u"x/.DS_Store"_s,
          u"a/node_modules/b/c.js"_s, u"m.pyc"_s})
        EXPECT_TRUE(GitDiff::isClutter(path)) << path.toStdString();
    for (const QString &path : {u"src/venv.py"_s, u"venv"_s, u""_s, u"node_modules"_s})
        EXPECT_FALSE(GitDiff::isClutter(path)) << path.toStdString();
}

TEST(GitDiffTest, ReadsQuotedPathsAndHeaders)
{
    EXPECT_EQ(GitDiff::unquote(u"\"\\320\\266.txt\""_s), u"ж.txt"_s);
    EXPECT_EQ(GitDiff::unquote(u"\"a\\tb\\\"c\\\\\""_s), u"a\tb\"c\\"_s);
    EXPECT_EQ(GitDiff::unquote(u"\"\\400\""_s), u"400"_s);
    EXPECT_EQ(GitDiff::unquote(u"plain \\t"_s), u"plain \\t"_s);

    EXPECT_EQ(GitDiff::headerPaths(u"diff --git a/my file.txt b/my file.txt"_s),
              QStringList{u"my file.txt"_s});
    EXPECT_EQ(GitDiff::headerPaths(u"diff --git a/one b/two"_s), std::nullopt);
    EXPECT_EQ(GitDiff::headerPaths(u"diff --git \"a/t\\tab\" \"b/t\\tab\""_s),
              (QStringList{u"t\tab"_s, u"t\tab"_s}));
    EXPECT_EQ(GitDiff::headerPaths(u"diff --git a/x \"b/y"_s), std::nullopt);
    EXPECT_EQ(GitDiff::splitQuotedPaths(u"a/x y \"b/z\""_s), (QStringList{u"a/x y"_s, u"b/z"_s}));
}

TEST(GitDiffTest, FilterDropsHiddenSecretAndKeyBearingSections)
{
    const IgnoreRules rules = IgnoreRules::parse(u"hidden/\n"_s);
    const auto section = [](const QString &path, const QByteArray &body) {
        return QByteArray("diff --git a/" + path.toUtf8() + " b/" + path.toUtf8() + "\n" + body);
    };
    const QByteArray visible = section(u"src/a.c"_s, "@@ -1 +1 @@\n-old\n+new\n");
    const QByteArray diff =
        "preamble\n" + visible + section(u"hidden/x"_s, "+h\n") + section(u".env"_s, "+K=1\n") +
        "diff --git a/old.txt b/hidden/new.txt\nrename from old.txt\nrename to hidden/new.txt\n" +
        section(u"one"_s, "-x\n").replace("a/one b/one", "a/one b/two") +
        section(u"notes.txt"_s, "+-----BEGIN OPENSSH PRIVATE KEY-----\n+abc\n") +
        section(u"plain.txt"_s, "+end");
    EXPECT_EQ(GitDiff::filter(diff, rules),
              QString::fromUtf8("preamble\n" + visible + section(u"plain.txt"_s, "+end")));
}

TEST(GitDiffTest, SwitchesOffEveryConfiguredFilterDriver)
{
    const QString config = u"filter.lfs.clean\ngit-lfs clean -- %f\0filter.lfs.smudge\nx\0"
                           u"filter.my.evil.process\nrun\0"_s;
    EXPECT_EQ(
        GitDiff::filterOverrides(config),
        (QStringList{u"-c"_s, u"filter.lfs.clean="_s, u"-c"_s, u"filter.lfs.smudge="_s, u"-c"_s,
                     u"filter.lfs.process="_s, u"-c"_s, u"filter.lfs.required=false"_s, u"-c"_s,
                     u"filter.my.evil.clean="_s, u"-c"_s, u"filter.my.evil.smudge="_s, u"-c"_s,
                     u"filter.my.evil.process="_s, u"-c"_s, u"filter.my.evil.required=false"_s}));
}

// A real repository in the working folder.
class GitChangesTest : public testing::ExecutorTest
{
protected:
    void SetUp() override
    {
        if (!GitLocator::locate())
            GTEST_SKIP() << "no git here";
    }

    void git(const QStringList &arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(m_root);
        process.start(u"/usr/bin/git"_s, QStringList{u"-c"_s, u"user.name=T"_s, u"-c"_s,
                                                     u"user.email=t@example.org"_s} +
                                             arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // Git runs only inside a sandbox; these tests are about git, not the confinement.
    JSONValue diff(const JSONValue &arguments, std::optional<QString> turnID = std::nullopt,
                   std::shared_ptr<const SandboxLaunch> sandbox =
                       std::make_shared<testing::PassThroughSandbox>()) const
    {
        return runToEnd(
            executor(std::move(sandbox)).diff(folder(), arguments, std::move(turnID), {}),
            std::chrono::milliseconds(60'000));
    }

    static QStringList paths(const JSONValue &result)
    {
        QStringList list;
        for (const JSONValue &file : *result[u"files"].arrayValue())
            list << file[u"path"].stringValue().value_or(QString()) + u':' +
                        file[u"status"].stringValue().value_or(QString());
        list.sort();
        return list;
    }
};

TEST_F(GitChangesTest, ListsChangesAndShowsOnlyWhatTheAgentMaySee)
{
    ASSERT_TRUE(put(u".velmorixignore"_s, "hidden/\n"));
    ASSERT_TRUE(put(u"a.txt"_s, "one\n"));
    ASSERT_TRUE(put(u"old name.txt"_s, "moved\n"));
    ASSERT_TRUE(put(u".env"_s, "KEY=1\n"));
    ASSERT_TRUE(put(u"ta\tb \"q\".txt"_s, "x\n"));
    git({u"init"_s, u"-q"_s});
    git({u"add"_s, u"-A"_s});
    git({u"commit"_s, u"-qm"_s, u"first"_s});

    ASSERT_TRUE(put(u"a.txt"_s, "two\n"));
    ASSERT_TRUE(put(u".env"_s, "KEY=2\n"));
    ASSERT_TRUE(put(u"ta\tb \"q\".txt"_s, "y\n"));
    git({u"mv"_s, u"old name.txt"_s, u"new name.txt"_s});
    ASSERT_TRUE(put(u"new.txt"_s, "fresh\n"));
    ASSERT_TRUE(put(u"notes.txt"_s, "-----BEGIN OPENSSH PRIVATE KEY-----\nabc\n"));
    ASSERT_TRUE(put(u"hidden/x.txt"_s, "h\n"));
    ASSERT_TRUE(put(u"__pycache__/m.cpython-312.pyc"_s, "bytecode"));

    const JSONValue result = diff(JSONValue::object({}));
    EXPECT_EQ(result[u"git"], JSONValue(true));
    EXPECT_EQ(result[u"truncated"], JSONValue(false));
    EXPECT_EQ(paths(result),
              (QStringList{u".env:modified"_s, u"a.txt:modified"_s, u"new name.txt:added"_s,
                           u"new.txt:added"_s, u"notes.txt:added"_s, u"old name.txt:deleted"_s,
                           u"ta\tb \"q\".txt:modified"_s}));
    const QString text = result[u"diff"].stringValue().value_or(QString());
    EXPECT_TRUE(text.contains(u"diff --git a/a.txt b/a.txt"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"+two"_s));
    // A name git quotes in its headers keeps its section.
    EXPECT_TRUE(text.contains(u"+y"_s));
    EXPECT_TRUE(text.contains(u"+fresh"_s));
    EXPECT_EQ(text.count(u"+++ b/new.txt"_s), 1);
    EXPECT_FALSE(text.contains(u"KEY="_s));
    EXPECT_FALSE(text.contains(u"PRIVATE KEY"_s));
    EXPECT_FALSE(text.contains(u"hidden"_s));

    // With a base the new files are listed but not shown.
    const JSONValue based = diff(JSONValue::object({{u"base", u"HEAD"_s}}));
    EXPECT_TRUE(paths(based).contains(u"new.txt:added"_s));
    EXPECT_FALSE(based[u"diff"].stringValue()->contains(u"+fresh"_s));

    expectActionError(
        [&] {
            diff(JSONValue::object({{u"base", u"-p"_s}}));
        },
        {Code::Unsupported, u"Недопустимая опорная точка сравнения: -p."_s});
}

TEST_F(GitChangesTest, TheRepositorysOwnConfigurationRunsNoProgram)
{
    const QString marker = m_storeDir.filePath(u"ran"_s);
    ASSERT_TRUE(put(u"a.txt"_s, "one\n"));
    ASSERT_TRUE(put(u".gitattributes"_s, "* filter=evil diff=evil\n"));
    git({u"init"_s, u"-q"_s});
    git({u"add"_s, u"-A"_s});
    git({u"commit"_s, u"-qm"_s, u"first"_s});
    const QString touch = u"touch "_s + marker;
    for (const auto &[key, value] :
         {std::pair{u"core.fsmonitor"_s, touch}, std::pair{u"filter.evil.clean"_s, touch},
          std::pair{u"filter.evil.process"_s, touch}, std::pair{u"diff.evil.textconv"_s, touch},
          std::pair{u"diff.evil.command"_s, touch}, std::pair{u"diff.external"_s, touch},
          std::pair{u"core.pager"_s, touch}})
        git({u"config"_s, key, value});
    ASSERT_TRUE(put(u"a.txt"_s, "two\n"));

    const JSONValue result = diff(JSONValue::object({}));
    EXPECT_EQ(paths(result), QStringList{u"a.txt:modified"_s});
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(GitChangesTest, WithoutGitTheTurnsCheckpointAnswers)
{
    EXPECT_EQ(diff(JSONValue::object({}), u"turn"_s),
              JSONValue::object({{u"ok", true},
                                 {u"git", false},
                                 {u"files", JSONValue(JSONValue::Array{})},
                                 {u"diff", u""_s},
                                 {u"truncated", false}}));
    const ActionExecutor::CallContext call{u"call"_s, u"turn"_s, {}};
    for (const auto &[path, content] :
         {std::pair{u"a.txt"_s, u"new\n"_s}, std::pair{u".env"_s, u"K=1\n"_s},
          std::pair{u"notes.txt"_s, u"-----BEGIN RSA PRIVATE KEY-----\n"_s}}) {
        const JSONValue arguments = JSONValue::object({{u"path", path}, {u"content", content}});
        runToEnd(
            executor().writeFile(executor().prepareWrite(folder(), arguments), folder(), call, {}));
    }
    const JSONValue result = diff(JSONValue::object({}), u"turn"_s);
    EXPECT_EQ(result[u"git"], JSONValue(false));
    EXPECT_EQ(paths(result),
              (QStringList{u".env:added"_s, u"a.txt:added"_s, u"notes.txt:added"_s}));
    const QString text = result[u"diff"].stringValue().value_or(QString());
    EXPECT_TRUE(text.contains(u"+new"_s));
    EXPECT_FALSE(text.contains(u"K=1"_s));
    EXPECT_FALSE(text.contains(u"PRIVATE KEY"_s));
}

TEST_F(GitChangesTest, WithoutATierTheCheckpointAnswersAndGitNeverRuns)
{
    const QString marker = m_storeDir.filePath(u"ran"_s);
    ASSERT_TRUE(put(u"a.txt"_s, "one\n"));
    git({u"init"_s, u"-q"_s});
    git({u"add"_s, u"-A"_s});
    git({u"commit"_s, u"-qm"_s, u"first"_s});
    // Whatever git would run, it must not: unconfined it would run with the person's rights.
    git({u"config"_s, u"core.fsmonitor"_s, u"touch "_s + marker});
    const ActionExecutor::CallContext call{u"call"_s, u"turn"_s, {}};
    const JSONValue arguments =
        JSONValue::object({{u"path", u"a.txt"_s}, {u"content", u"two\n"_s}});
    runToEnd(
        executor().writeFile(executor().prepareWrite(folder(), arguments), folder(), call, {}));

    const JSONValue result =
        diff(JSONValue::object({}), u"turn"_s, std::make_shared<UnavailableSandbox>());
    EXPECT_EQ(result[u"git"], JSONValue(false));
    EXPECT_EQ(paths(result), QStringList{u"a.txt:modified"_s});
    EXPECT_TRUE(result[u"diff"].stringValue()->contains(u"+two"_s));
    EXPECT_FALSE(QFileInfo::exists(marker));
    expectActionError(
        [&] { runToEnd(executor().runGit(m_root, IgnoreRules(), {u"status"_s}, {})); },
        {Code::Unsupported, u"Команду нельзя выполнить в песочнице: на этом компьютере недоступны "
                            u"ни bubblewrap, ни Landlock. Без песочницы команды выполняются только "
                            u"в режиме «Полный доступ»."_s});
}

} // namespace
} // namespace velmorix::local
