#include "local/rules/DefaultFolderStore.h"

#include "local/support/ActionError.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Settings = DefaultFolderStore::Settings;

class DefaultFolderStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_base = *realPath(m_dir.path());
        m_home = m_base + u"/home"_s;
        QDir().mkpath(m_home + u"/.ssh"_s);
        QDir().mkpath(m_base + u"/store"_s);
    }
    std::unique_ptr<DefaultFolderStore> open()
    {
        return runToEnd(DefaultFolderStore::open(file(), m_home, {m_home + u"/.ssh"_s}));
    }
    QString file() const { return m_base + u"/store/default-folder.json"_s; }

    QTemporaryDir m_dir;
    QString m_base;
    QString m_home;
};

TEST_F(DefaultFolderStoreTest, WithoutAFileCommandsAreOnInAskModeAndNothingIsWritten)
{
    auto store = open();
    EXPECT_EQ(store->settings(), (Settings{true, FolderMode::Ask, std::nullopt}));
    runToEnd(store->setMode(FolderMode::Ask, {}));
    runToEnd(store->setNetwork(std::nullopt, {}));
    EXPECT_FALSE(QFile::exists(file()));
    runToEnd(store->setNetwork(NetworkAccess::Closed, {}));
    runToEnd(store->setMode(FolderMode::Sandbox, {}));
    runToEnd(store->setEnabled(false, {}));
    EXPECT_EQ(testing::readFile(file()),
              R"({"enabled":false,"mode":"sandbox","network":"closed"})");
    EXPECT_EQ(testing::modeOf(file()), 0600);
}

TEST_F(DefaultFolderStoreTest, ReadsPartialSettingsAndRefusesUnknownTexts)
{
    const std::pair<QByteArray, Settings> cases[] = {
        {R"({"mode":"full"})", {true, FolderMode::Full, std::nullopt}},
        {R"({"enabled":false})", {false, FolderMode::Ask, std::nullopt}},
        {"{}", {}},
    };
    for (const auto &[bytes, settings] : cases) {
        testing::writeFile(file(), bytes);
        EXPECT_EQ(open()->settings(), settings) << bytes.constData();
    }
    for (const QByteArray &bad : {QByteArray(R"({"mode":"everything"})"),
                                  QByteArray(R"({"enabled":"yes"})"), QByteArray("[]")}) {
        testing::writeFile(file(), bad);
        EXPECT_THROW(open(), LocalStorageError) << bad.constData();
    }
}

TEST_F(DefaultFolderStoreTest, SwitchingOffHoldsEvenWhenItCannotBeStored)
{
    auto store = open();
    const QString folder = m_base + u"/store"_s;
    QDir().rename(folder, folder + u".aside"_s);
    testing::writeFile(folder, "blocks");
    EXPECT_THROW(runToEnd(store->setEnabled(false, {})), LocalStorageError);
    EXPECT_FALSE(store->settings().isEnabled);
    EXPECT_THROW(runToEnd(store->setMode(FolderMode::Full, {})), LocalStorageError);
    EXPECT_EQ(store->settings().mode, FolderMode::Ask);
}

TEST_F(DefaultFolderStoreTest, PreparingCreatesTheFolderAndChecksIt)
{
    auto store = open();
    const WorkspaceFolder folder = runToEnd(store->prepare());
    EXPECT_EQ(folder.path, m_home + u"/Velmorix"_s);
    EXPECT_TRUE(QFileInfo(folder.path).isDir());
    EXPECT_EQ(folder.workspaceID, u""_s);
    EXPECT_EQ(folder.name, u"Папка по умолчанию"_s);
    EXPECT_EQ(folder.addedAt, 0);

    QDir(folder.path).removeRecursively();
    testing::writeFile(m_home + u"/Velmorix"_s, "a plain file");
    try {
        runToEnd(store->prepare());
        ADD_FAILURE() << "prepared a plain file";
    } catch (const ActionError &error) {
        EXPECT_EQ(error.code, ActionError::Code::WorkspaceUnknown);
        EXPECT_TRUE(
            error.message.startsWith(u"С папкой по умолчанию ~/Velmorix работать нельзя: "_s))
            << error.message.toStdString();
        EXPECT_TRUE(error.message.endsWith(
            u"Скажите об этом человеку: он может выбрать для чата другую папку."_s));
    }
}

TEST_F(DefaultFolderStoreTest, ALinkedFolderIsReportedByItsTarget)
{
    QDir().mkpath(m_base + u"/elsewhere"_s);
    testing::makeLink(m_base + u"/elsewhere"_s, m_home + u"/Velmorix"_s);
    EXPECT_EQ(runToEnd(open()->folder()).path, m_base + u"/elsewhere"_s);

    // A link into a protected folder is refused like a chosen folder would be.
    QFile::remove(m_home + u"/Velmorix"_s);
    testing::makeLink(m_home + u"/.ssh"_s, m_home + u"/Velmorix"_s);
    EXPECT_THROW(runToEnd(open()->prepare()), ActionError);
}

} // namespace
} // namespace velmorix::local
