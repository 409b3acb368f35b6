#include "local/rules/WorkspaceFolders.h"

#include "local/rules/FolderCheck.h"
#include "local/rules/WorkspaceFolderError.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Case = WorkspaceFolderError::Case;

WorkspaceFolderError refusalOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const WorkspaceFolderError &error) {
        return error;
    }
    return WorkspaceFolderError(Case::DefaultFolder, u"(nothing thrown)"_s);
}

class WorkspaceFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_base = *realPath(m_dir.path());
        m_home = m_base + u"/home/me"_s;
        for (const QString &folder :
             {u"/home/me/.ssh/inner"_s, u"/home/me/.sshx"_s, u"/home/me/.local/share/Velmorix"_s,
              u"/home/me/code/app"_s, u"/store"_s})
            QDir().mkpath(m_base + folder);
        m_protected = {m_home + u"/.ssh"_s, m_home + u"/.local/share/Velmorix"_s};
    }
    std::unique_ptr<WorkspaceFolders> open(qint64 msecs = 1'000)
    {
        return runToEnd(WorkspaceFolders::open(file(), m_home, m_protected, [msecs] {
            return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        }));
    }
    QString file() const { return m_base + u"/store/folders.json"_s; }

    QTemporaryDir m_dir;
    QString m_base;
    QString m_home;
    QStringList m_protected;
};

TEST_F(WorkspaceFoldersTest, TheFolderTestRefusesWhatIsTooBroadOrProtected)
{
    testing::writeFile(m_base + u"/file"_s, "x");
    testing::makeLink(m_home, m_base + u"/to-home"_s);
    const auto check = [&](const QString &path) {
        return refusalOf([&] { checkFolderPath(path, m_home, m_protected); });
    };
    EXPECT_EQ(check(m_base + u"/file"_s),
              WorkspaceFolderError(Case::NotADirectory, m_base + u"/file"_s));
    EXPECT_EQ(check(m_base + u"/none"_s),
              WorkspaceFolderError(Case::NotADirectory, m_base + u"/none"_s));
    EXPECT_EQ(check(u"/"_s), WorkspaceFolderError(Case::TooBroad, u"/"_s));
    EXPECT_EQ(
        check(u"/"_s).text(),
        u"Папка слишком широкая: /. Выберите папку проекта, а не весь диск или домашний каталог."_s);
    EXPECT_EQ(check(m_home), WorkspaceFolderError(Case::TooBroad, m_home));
    EXPECT_EQ(check(m_base + u"/home"_s),
              WorkspaceFolderError(Case::TooBroad, m_base + u"/home"_s));
    EXPECT_EQ(check(m_base + u"/to-home"_s), WorkspaceFolderError(Case::TooBroad, m_home));
    for (const QString &inside : {u"/.ssh"_s, u"/.ssh/inner"_s, u"/.local"_s, u"/.local/share"_s})
        EXPECT_EQ(check(m_home + inside), WorkspaceFolderError(Case::Protected, m_home + inside));
    EXPECT_EQ(checkFolderPath(m_home + u"/.sshx"_s, m_home, m_protected), m_home + u"/.sshx"_s);
    testing::makeLink(m_home + u"/code"_s, m_base + u"/code-link"_s);
    EXPECT_EQ(checkFolderPath(m_base + u"/code-link/app"_s, m_home, m_protected),
              m_home + u"/code/app"_s);
}

TEST_F(WorkspaceFoldersTest, AddsChecksAndStoresFoldersInOrder)
{
    auto folders = open();
    const QString app = m_home + u"/code/app"_s;
    runToEnd(folders->add(u"w-2"_s, u"app"_s, app, FolderMode::Ask, {}));
    runToEnd(folders->add(u"w-1"_s, u"app again"_s, app, FolderMode::Sandbox, {}));
    EXPECT_EQ(testing::modeOf(file()), 0600);
    EXPECT_EQ(testing::readFile(file()),
              R"([{"added_at":1,"mode":"sandbox","name":"app again","path":")" + app.toUtf8() +
                  R"(","workspace_id":"w-1"},{"added_at":1,"mode":"ask","name":"app","path":")" +
                  app.toUtf8() + R"(","workspace_id":"w-2"}])");

    EXPECT_EQ(refusalOf([&] {
                  runToEnd(folders->add(u"w-1"_s, u"x"_s, u"/nowhere"_s, FolderMode::Ask, {}));
              }),
              WorkspaceFolderError(Case::AlreadyAdded, u"w-1"_s));
    EXPECT_EQ(refusalOf([&] {
                  runToEnd(folders->add(u"w-3"_s, u"keys"_s, m_home + u"/.ssh/inner"_s,
                                        FolderMode::Ask, {}));
              }),
              WorkspaceFolderError(Case::Protected, m_home + u"/.ssh/inner"_s));
    EXPECT_EQ(refusalOf([&] { runToEnd(folders->add(u""_s, u"x"_s, app, FolderMode::Ask, {})); }),
              WorkspaceFolderError(Case::InvalidWorkspaceID));
    EXPECT_FALSE(folders->folder(u"w-3"_s));
    runToEnd(folders->setNetwork(NetworkAccess::Closed, u"w-1"_s, {}));
    EXPECT_TRUE(testing::readFile(file()).contains(R"("network":"closed")"));
    runToEnd(folders->setNetwork(std::nullopt, u"w-1"_s, {}));
    EXPECT_FALSE(testing::readFile(file()).contains("network"));
    EXPECT_EQ(refusalOf([&] { runToEnd(folders->setMode(FolderMode::Full, u"w-9"_s, {})); }),
              WorkspaceFolderError(Case::UnknownWorkspace, u"w-9"_s));

    const auto reopened = open();
    EXPECT_EQ(reopened->allFolders(), folders->allFolders());
    EXPECT_TRUE(runToEnd(folders->remove(u"w-1"_s, {})));
    EXPECT_FALSE(runToEnd(folders->remove(u"w-1"_s, {})));
    EXPECT_EQ(folders->allFolders().size(), 1u);
}

TEST_F(WorkspaceFoldersTest, WorkspaceIdentifiersAreChecked)
{
    const std::pair<QString, bool> cases[] = {
        {u""_s, false},
        {u"-a"_s, false},
        {u".a"_s, false},
        {u"a"_s, true},
        {u"7a.b_c-d"_s, true},
        {QString(128, u'a'), true},
        {QString(129, u'a'), false},
        {u"a/b"_s, false},
        {u"a\n"_s, false},
    };
    for (const auto &[id, valid] : cases)
        EXPECT_EQ(WorkspaceFolders::isValidWorkspaceID(id), valid) << id.toStdString();
}

TEST_F(WorkspaceFoldersTest, AFailedWriteChangesNothing)
{
    auto folders = open();
    runToEnd(folders->add(u"w1"_s, u"app"_s, m_home + u"/code/app"_s, FolderMode::Ask, {}));
    const QByteArray before = testing::readFile(file());
    const QString store = m_base + u"/store"_s;
    QDir().rename(store, store + u".aside"_s);
    testing::writeFile(store, "blocks the folder");
    EXPECT_THROW(
        runToEnd(folders->add(u"w2"_s, u"app"_s, m_home + u"/code"_s, FolderMode::Ask, {})),
        LocalStorageError);
    EXPECT_THROW(runToEnd(folders->setMode(FolderMode::Full, u"w1"_s, {})), LocalStorageError);
    EXPECT_EQ(folders->allFolders().size(), 1u);
    EXPECT_EQ(folders->folder(u"w1"_s)->mode, FolderMode::Ask);
    QFile::remove(store);
    QDir().rename(store + u".aside"_s, store);
    EXPECT_EQ(testing::readFile(file()), before);
}

TEST_F(WorkspaceFoldersTest, AStoredFileIsReadStrictly)
{
    const QByteArray twice =
        R"([{"added_at":1,"mode":"ask","name":"a","path":"/p","workspace_id":"w"},)"
        R"({"added_at":2,"mode":"full","name":"b","path":"/q","workspace_id":"w"}])";
    testing::writeFile(file(), twice);
    EXPECT_EQ(open()->folder(u"w"_s)->name, u"b"_s);
    for (const QByteArray &bad :
         {QByteArray("{}"),
          QByteArray(R"([{"added_at":1,"mode":"Ask","name":"a","path":"/p","workspace_id":"w"}])"),
          QByteArray(R"([{"added_at":1,"mode":"ask","name":"a","path":"/p"}])")}) {
        testing::writeFile(file(), bad);
        EXPECT_THROW(open(), LocalStorageError) << bad.constData();
    }
}

} // namespace
} // namespace velmorix::local
