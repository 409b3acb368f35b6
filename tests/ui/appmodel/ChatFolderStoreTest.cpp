#include "ui/appmodel/ChatFolderStore.h"

#include "core/json/JSONValue.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

TEST(ChatFolderStoreTest, AttachmentsAreWrittenPrivatelyAndReadBack)
{
    QTemporaryDir root;
    const QString storage = root.filePath(u"data/Velmorix"_s);
    ChatFolderStore store = runToEnd(ChatFolderStore::open(storage));
    runToEnd(store.set(u"ws/1"_s, u"chat-b"_s, start.addMSecs(500)));
    runToEnd(store.set(u"ws-2"_s, u"chat-a"_s, start));

    EXPECT_EQ(modeOf(storage), 0700);
    EXPECT_EQ(modeOf(store.file()), 0600);
    EXPECT_EQ(contentOf(store.file()), R"({"chat-a":{"at":1700000000,"workspace_id":"ws-2"},)"
                                       R"("chat-b":{"at":1700000000.5,"workspace_id":"ws/1"}})");
    // Nothing lies beside the file: it was written aside and renamed into place.
    EXPECT_EQ(QDir(storage).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"chat-folders.json"_s});

    const ChatFolderStore again = runToEnd(ChatFolderStore::open(storage));
    EXPECT_EQ(again.attachments(),
              (QHash<QString, QString>{{u"chat-a"_s, u"ws-2"_s}, {u"chat-b"_s, u"ws/1"_s}}));
}

TEST(ChatFolderStoreTest, AnUnchangedAttachmentWritesNothing)
{
    QTemporaryDir root;
    ChatFolderStore store = runToEnd(ChatFolderStore::open(root.path()));
    runToEnd(store.set(std::nullopt, u"chat-a"_s, start));
    EXPECT_FALSE(QFile::exists(store.file()));
    runToEnd(store.set(u"ws-1"_s, u"chat-a"_s, start));
    runToEnd(store.set(u"ws-1"_s, u"chat-a"_s, start.addSecs(60)));
    EXPECT_EQ(store.entries().at(u"chat-a"_s).at, 1'700'000'000.0);
    runToEnd(store.set(std::nullopt, u"chat-a"_s, start));
    EXPECT_EQ(contentOf(store.file()), "{}");
}

TEST(ChatFolderStoreTest, TheOldestAttachmentGoesPastThreeHundred)
{
    QTemporaryDir root;
    JSONValue::Object full;
    for (int i = 0; i < 300; ++i)
        full.insert(u"chat-"_s + QString::number(i),
                    JSONValue::object(
                        {{u"at", 1'700'000'000 + (i + 150) % 300}, {u"workspace_id", u"ws"}}));
    QFile file(root.filePath(u"chat-folders.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JSONValue(std::move(full)).encode());
    file.close();

    ChatFolderStore store = runToEnd(ChatFolderStore::open(root.path()));
    ASSERT_EQ(store.entries().size(), 300u);
    runToEnd(store.set(u"ws"_s, u"chat-new"_s, start.addSecs(1000)));
    EXPECT_EQ(store.entries().size(), 300u);
    // chat-150 holds the oldest date.
    EXPECT_FALSE(store.entries().contains(u"chat-150"_s));
    EXPECT_TRUE(store.entries().contains(u"chat-new"_s));
    const ChatFolderStore again = runToEnd(ChatFolderStore::open(root.path()));
    EXPECT_EQ(again.entries(), store.entries());
}

TEST(ChatFolderStoreTest, AFileThatDoesNotDecodeLoadsEmpty)
{
    // A sound entry beside one that does not decode is dropped with it.
    const QByteArray files[] = {
        "{broken",
        R"(["c"])",
        R"({"ok":{"at":1,"workspace_id":"w"},"c":{"at":1}})",
        R"({"ok":{"at":1,"workspace_id":"w"},"c":{"at":"1","workspace_id":"w"}})",
    };
    for (const QByteArray &bytes : files) {
        QTemporaryDir root;
        QFile file(root.filePath(u"chat-folders.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const ChatFolderStore store = runToEnd(ChatFolderStore::open(root.path()));
        EXPECT_TRUE(store.entries().empty()) << bytes.toStdString();
    }
}

} // namespace
} // namespace velmorix::ui
