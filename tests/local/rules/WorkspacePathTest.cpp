#include "local/rules/WorkspacePath.h"

#include "local/support/PathFunctions.h"
#include "local/support/PosixError.h"
#include "tests/local/LocalTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Code = ActionError::Code;

ActionError failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ActionError &error) {
        return error;
    }
    return ActionError(Code::Stale, u"(nothing thrown)"_s);
}

TEST(WorkspacePathParseTest, TurnsTextsIntoNamesBelowTheFolder)
{
    const QString root = u"/Users/user/proj"_s;
    const std::pair<QString, QStringList> cases[] = {
        {u"src/app.js"_s, {u"src"_s, u"app.js"_s}},
        {u"./src//app.js/"_s, {u"src"_s, u"app.js"_s}},
        {u"  src/app.js\n"_s, {u"src"_s, u"app.js"_s}},
        {u"/work"_s, {}},
        {u"/work/"_s, {}},
        {u""_s, {}},
        {u"/work/src/a.txt"_s, {u"src"_s, u"a.txt"_s}},
        {u"/Users/user/proj/src"_s, {u"src"_s}},
        {u"/Users/user/proj"_s, {}},
        {u"a/./b"_s, {u"a"_s, u"b"_s}},
        {u"a\tb"_s, {u"a\tb"_s}},
        {u"~/notes.txt"_s, {u"~"_s, u"notes.txt"_s}},
    };
    for (const auto &[text, names] : cases)
        EXPECT_EQ(WorkspacePath::parse(text, root), names) << text.toStdString();
}

TEST(WorkspacePathParseTest, RefusesPathsThatLeaveTheFolder)
{
    const QString root = u"/Users/user/proj"_s;
    const std::pair<QString, QString> cases[] = {
        {u"/workshop/a"_s, u"Путь выходит за пределы папки: /workshop/a. Указывайте путь "
                           u"относительно папки."_s},
        {u" /etc/hosts"_s, u"Путь выходит за пределы папки:  /etc/hosts. Указывайте путь "
                           u"относительно папки."_s},
        {u"/Users/user/project2/x"_s, u"Путь выходит за пределы папки: /Users/user/project2/x. "
                                      u"Указывайте путь относительно папки."_s},
        {u"src/../app.js"_s, u"Путь с «..» не принимается: src/../app.js. Указывайте путь "
                             u"относительно папки без подъёма вверх."_s},
        {u".."_s, u"Путь с «..» не принимается: ... Указывайте путь относительно папки без "
                  u"подъёма вверх."_s},
        {u"a"_s + QChar(0) + u"b"_s, u"В пути есть недопустимый символ."_s},
    };
    for (const auto &[text, message] : cases) {
        EXPECT_EQ(failureOf([&] { WorkspacePath::parse(text, root); }),
                  ActionError(Code::PathInvalid, message));
    }
}

TEST(WorkspacePathParseTest, AFolderWhosePathBeginsWithTheAliasKeepsItsOwnNames)
{
    const QString root = u"/work/proj"_s;
    EXPECT_EQ(WorkspacePath::parse(u"/work/proj/src/a.c"_s, root),
              (QStringList{u"src"_s, u"a.c"_s}));
    EXPECT_EQ(WorkspacePath::parse(u"/work/proj"_s, root), QStringList{});
    EXPECT_EQ(WorkspacePath::parse(u"/work/src"_s, root), QStringList{u"src"_s});
}

class WorkspacePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_base = *realPath(m_dir.path());
        m_root = m_base + u"/proj"_s;
        QDir().mkpath(m_root + u"/releases/second"_s);
        QDir().mkpath(m_root + u"/new"_s);
        QDir().mkpath(m_root + u"/private"_s);
        testing::writeFile(m_root + u"/private/key.txt"_s, "k");
        testing::makeLink(u"releases/second"_s, m_root + u"/current"_s);
        testing::makeLink(u"/tmp"_s, m_root + u"/out"_s);
        testing::makeLink(u"missing-target"_s, m_root + u"/dangling"_s);
        testing::makeLink(u"private"_s, m_root + u"/pub"_s);
        testing::makeLink(u"."_s, m_root + u"/self"_s);
        testing::writeFile(m_root + u"/.velmorixignore"_s, "private/\n");
    }
    QString path(const QString &inside) const { return m_root + u'/' + inside; }

    QTemporaryDir m_dir;
    QString m_base;
    QString m_root;
};

TEST_F(WorkspacePathTest, ResolvesLinksInsideTheFolderAndRefusesOthers)
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(m_root);
    EXPECT_EQ(root.path, m_root);
    const std::pair<QString, QStringList> inside[] = {
        {u"current/app.log"_s, {u"releases"_s, u"second"_s, u"app.log"_s}},
        {u"new/dir/file.txt"_s, {u"new"_s, u"dir"_s, u"file.txt"_s}},
        {u"self/new"_s, {u"new"_s}},
    };
    for (const auto &[text, names] : inside)
        EXPECT_EQ(WorkspacePath::resolve(text, root).components, names) << text.toStdString();

    for (const QString &text : {u"out/x"_s, u"dangling/x"_s}) {
        EXPECT_EQ(
            failureOf([&] { WorkspacePath::resolve(text, root); }),
            ActionError(Code::PathInvalid,
                        u"Путь ведёт по символической ссылке за пределы папки: "_s + text + u'.'));
    }
}

TEST_F(WorkspacePathTest, HiddenPathsAreRefusedAlsoThroughALink)
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(m_root);
    for (const QString &text : {u"private/key.txt"_s, u"pub/key.txt"_s}) {
        EXPECT_EQ(
            failureOf([&] { WorkspacePath::resolve(text, root); }),
            ActionError(Code::PathInvalid, u"Путь скрыт файлом .velmorixignore: "_s + text + u'.'));
    }
}

TEST_F(WorkspacePathTest, AFolderReplacedByALinkIsNoLongerTheFolder)
{
    const QString moved = m_base + u"/moved"_s;
    ASSERT_TRUE(QDir().rename(m_root, moved));
    ASSERT_TRUE(testing::makeLink(QDir::homePath(), m_root));
    const ActionError gone(
        Code::WorkspaceUnknown,
        u"Папка рабочего пространства недоступна: её переместили или удалили."_s);
    EXPECT_EQ(failureOf([&] { WorkspacePath::resolveRoot(m_root); }), gone);

    QFile::remove(m_root);
    EXPECT_EQ(failureOf([&] { WorkspacePath::resolveRoot(m_root); }), gone);
    EXPECT_EQ(failureOf([&] { WorkspacePath::resolveRoot(u"/"_s); }), gone);
}

TEST_F(WorkspacePathTest, TheFolderIsOpenedWithoutFollowingAnyLink)
{
    const QString linked = m_base + u"/linked"_s;
    ASSERT_TRUE(testing::makeLink(m_root, linked));
    for (const auto open :
         {&WorkspacePath::openFolderWithoutLinks, &WorkspacePath::openFolderByWalk}) {
        EXPECT_TRUE(open(m_root).isOpen());
        EXPECT_THROW(open(linked + u"/new"_s), PosixError);
        EXPECT_THROW(open(linked), PosixError);
    }
}

TEST_F(WorkspacePathTest, LaterStepsWalkFromTheDescriptorOpenedFirst)
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(m_root);
    // The folder is swapped after it was opened: the walk still happens in the folder opened.
    ASSERT_TRUE(QDir().rename(m_root, m_base + u"/moved"_s));
    ASSERT_TRUE(testing::makeLink(m_base, m_root));
    const auto opened = WorkspacePath::openDirectories({u"releases"_s, u"second"_s}, false, root);
    EXPECT_EQ(::faccessat(opened.directory.raw(), "../../private", F_OK, 0), 0);
}

TEST_F(WorkspacePathTest, ALinkSwappedInAfterResolvingStopsTheWalk)
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(m_root);
    const WorkspacePath resolved = WorkspacePath::resolve(u"new/file.txt"_s, root);
    ASSERT_TRUE(QDir(path(u"new"_s)).removeRecursively());
    ASSERT_TRUE(testing::makeLink(QDir::homePath(), path(u"new"_s)));
    EXPECT_EQ(failureOf([&] {
                  WorkspacePath::openDirectories(resolved.components.mid(0, 1), true, root);
              }),
              ActionError(Code::PathInvalid, u"Путь проходит через символическую ссылку: new."_s));
}

TEST_F(WorkspacePathTest, OpensAndCreatesDirectoriesOneByOne)
{
    const WorkspaceRoot root = WorkspacePath::resolveRoot(m_root);
    EXPECT_EQ(failureOf([&] {
                  WorkspacePath::openDirectories({u"new"_s, u"b"_s}, false, root);
              }),
              ActionError(Code::NotFound, u"Нет такого файла или каталога: new/b."_s));
    const auto opened = WorkspacePath::openDirectories({u"new"_s, u"b"_s}, true, root);
    EXPECT_TRUE(opened.directory.isOpen());
    EXPECT_EQ(opened.created, (std::vector<QStringList>{{u"new"_s, u"b"_s}}));
    EXPECT_TRUE(QFileInfo(path(u"new/b"_s)).isDir());

    testing::writeFile(path(u"plain"_s), "x");
    EXPECT_EQ(failureOf([&] { WorkspacePath::openDirectories({u"plain"_s}, false, root); }).code,
              Code::NotFound);
    EXPECT_EQ(
        failureOf([&] { WorkspacePath::openDirectories({u"current"_s}, true, root); }),
        ActionError(Code::PathInvalid, u"Путь проходит через символическую ссылку: current."_s));
}

TEST_F(WorkspacePathTest, AnIgnoreFileThatCannotBeReadClosesTheFolder)
{
    const QString ignore = path(u".velmorixignore"_s);
    const ActionError unreadable(
        Code::PathInvalid,
        u"Файл .velmorixignore в папке не удалось прочитать, поэтому файлы папки недоступны."_s);
    const std::function<void()> spoilers[] = {
        [&] { testing::makeLink(u"private/key.txt"_s, ignore); },
        [&] { QDir().mkdir(ignore); },
        [&] { testing::writeFile(ignore, QByteArray(1'000'001, 'a')); },
        [&] { testing::writeFile(ignore, "\xff\xfe"); },
    };
    for (const auto &spoil : spoilers) {
        QFile::remove(ignore);
        QDir().rmdir(ignore);
        spoil();
        EXPECT_EQ(failureOf([&] { WorkspacePath::resolveRoot(m_root); }), unreadable);
    }
    QFile::remove(ignore);
    testing::writeFile(ignore, QByteArray(1'000'000, '#'));
    EXPECT_TRUE(WorkspacePath::resolveRoot(m_root).rules.isEmpty());
}

} // namespace
} // namespace velmorix::local
