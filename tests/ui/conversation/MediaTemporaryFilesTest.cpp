#include "ui/conversation/MediaTemporaryFiles.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

const QByteArray pngBytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);

mode_t modeOf(const QString &path)
{
    struct stat status
    {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return file.readAll();
}

// Every file and link under `folder`, relative to it.
QStringList everythingUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

void setModified(const QString &path, const QDateTime &when)
{
    const timeval times[2] = {{static_cast<time_t>(when.toSecsSinceEpoch()), 0},
                              {static_cast<time_t>(when.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

class MediaTemporaryFilesTest : public ::testing::Test
{
protected:
    QTemporaryDir base;
    // Its parents do not exist yet.
    QString root = base.filePath(u"cache/Velmorix/media"_s);
    QDateTime now = QDateTime::currentDateTimeUtc();
    MediaTemporaryFiles files{root, [this] { return now; }};
};

TEST_F(MediaTemporaryFilesTest, EachFileGetsAPrivateFolderOfItsOwnAndKeepsItsName)
{
    const std::optional<QUrl> first = files.writeTemporaryMediaFile(pngBytes, u"кот.png"_s);
    const std::optional<QUrl> second = files.writeTemporaryMediaFile("other", u"кот.png"_s);
    ASSERT_TRUE(first && second);

    const QFileInfo one(first->toLocalFile());
    const QFileInfo two(second->toLocalFile());
    EXPECT_TRUE(first->isLocalFile());
    EXPECT_EQ(one.fileName(), u"кот.png"_s);
    EXPECT_EQ(two.fileName(), u"кот.png"_s);
    EXPECT_NE(one.path(), two.path());
    EXPECT_EQ(QFileInfo(one.path()).path(), root);
    EXPECT_EQ(contentsOf(one.filePath()), pngBytes);
    EXPECT_EQ(contentsOf(two.filePath()), "other");

    EXPECT_EQ(modeOf(one.filePath()), 0600u);
    EXPECT_EQ(modeOf(one.path()), 0700u);
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(base.filePath(u"cache/Velmorix"_s)), 0700u) << "missing parents are private";
    EXPECT_EQ(everythingUnder(base.path()).size(), 3 + 4) << "nothing but the two files";
}

TEST_F(MediaTemporaryFilesTest, HostileNamesLandInThePrivateFolderAsMedia)
{
    struct Case
    {
        QString given;
        QString written;
    };
    const Case cases[] = {
        {u"../../../x"_s, u"x.png"_s},      {u"/etc/profile.d/y.desktop"_s, u"y.desktop.png"_s},
        {u".bashrc"_s, u"bashrc.png"_s},    {u"a\nb\u0000.jpg"_s, u"ab.jpg"_s},
        {u"..\u001b[31m"_s, u"[31m.png"_s}, {u"../"_s, u"Изображение.png"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        const std::optional<QUrl> url = files.writeTemporaryMediaFile(pngBytes, c.given);
        ASSERT_TRUE(url);
        const QFileInfo file(url->toLocalFile());
        EXPECT_EQ(file.fileName(), c.written);
        EXPECT_EQ(QFileInfo(file.path()).path(), root);
        EXPECT_EQ(contentsOf(file.filePath()), pngBytes);
    }
    const QStringList outside =
        QDir(base.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(outside, QStringList{u"cache"_s});
}

TEST_F(MediaTemporaryFilesTest, AFolderSomeoneElseMadeOrLinkedIsRefused)
{
    const QString elsewhere = base.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
    ASSERT_TRUE(QDir().mkpath(base.filePath(u"cache/Velmorix"_s)));
    const QByteArray nativeRoot = QFile::encodeName(root);

    struct Case
    {
        std::string label;
        std::function<bool()> prepare;
    };
    const Case cases[] = {
        {"a link to a private folder of ours", [&] { return QFile::link(elsewhere, root); }},
        {"a folder others may enter",
         [&] {
             return ::mkdir(nativeRoot.constData(), 0700) == 0 &&
                    ::chmod(nativeRoot.constData(), 0755) == 0;
         }},
        {"a folder others may write",
         [&] {
             return ::mkdir(nativeRoot.constData(), 0700) == 0 &&
                    ::chmod(nativeRoot.constData(), 01777) == 0;
         }},
        {"a file in its place", [&] { return QFile(root).open(QIODevice::WriteOnly); }},
        {"a folder of another user",
         [&] {
             // Only root can give a folder away; others cannot make this case.
             return ::geteuid() == 0 && ::mkdir(nativeRoot.constData(), 0700) == 0 &&
                    ::chown(nativeRoot.constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(root);
        QDir(root).removeRecursively();
        if (!c.prepare()) {
            ASSERT_NE(::geteuid(), 0u) << "could not prepare the case";
            continue;
        }
        // An old folder where the files would go: removing stale folders must not reach it.
        const QString planted = root + u"/old"_s;
        const bool hasPlanted = QDir().mkdir(planted);
        if (hasPlanted)
            setModified(planted, now.addDays(-3));

        EXPECT_FALSE(files.writeTemporaryMediaFile(pngBytes, u"x.png"_s));
        files.removeStale();

        EXPECT_EQ(QFileInfo::exists(planted), hasPlanted);
        EXPECT_EQ(everythingUnder(elsewhere), hasPlanted && QFileInfo(root).isSymLink()
                                                  ? QStringList{u"old"_s}
                                                  : QStringList{});
        QDir(planted).removeRecursively();
    }
}

TEST_F(MediaTemporaryFilesTest, FoldersOlderThanADayAreRemovedWithTheirFiles)
{
    const std::optional<QUrl> old = files.writeTemporaryMediaFile(pngBytes, u"old.png"_s);
    const std::optional<QUrl> recent = files.writeTemporaryMediaFile(pngBytes, u"recent.png"_s);
    ASSERT_TRUE(old && recent);
    const QString oldFolder = QFileInfo(old->toLocalFile()).path();
    const QString recentFolder = QFileInfo(recent->toLocalFile()).path();
    setModified(oldFolder, now.addSecs(-25 * 3600));
    setModified(recentFolder, now.addSecs(-23 * 3600));
    // A link in the folder is never followed out of it.
    const QString outside = base.filePath(u"outside"_s);
    ASSERT_TRUE(QDir().mkpath(outside + u"/keep"_s));
    ASSERT_TRUE(QFile::link(outside, root + u"/link"_s));

    files.removeStale();

    EXPECT_FALSE(QFileInfo::exists(oldFolder));
    EXPECT_TRUE(QFileInfo::exists(recent->toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(outside + u"/keep"_s));
}

} // namespace
} // namespace velmorix::ui
