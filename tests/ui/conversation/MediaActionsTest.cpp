#include "ui/conversation/DesktopMediaActions.h"
#include "ui/conversation/MediaDesktop.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// Records what the actions ask of the desktop.
class RecordingDesktop final : public MediaDesktop
{
public:
    struct SaveRequest
    {
        QString proposedName;
        QString nameFilter;
        SaveChoice done;
    };
    struct Alert
    {
        QString message;
        QString informativeText;
    };

    void openUrl(const QUrl &url) override { opened.push_back(url); }
    void setClipboard(std::unique_ptr<QMimeData> data) override { clipboard = std::move(data); }
    void clearClipboard() override
    {
        clipboard.reset();
        ++clears;
    }
    void chooseSaveLocation(const QString &proposedName, const QString &nameFilter,
                            SaveChoice done) override
    {
        saves.push_back({proposedName, nameFilter, std::move(done)});
    }
    void showAlert(const QString &message, const QString &informativeText) override
    {
        alerts.push_back({message, informativeText});
    }

    std::vector<QUrl> opened;
    std::unique_ptr<QMimeData> clipboard;
    int clears = 0;
    std::vector<SaveRequest> saves;
    std::vector<Alert> alerts;
};

QByteArray encodedImage(const char *format)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

const QByteArray mp4Bytes =
    QByteArray::fromHex("000000186674797069736F6D0000020069736F6D69736F32") + QByteArray(64, 'v');

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return file.readAll();
}

class MediaActionsTest : public ::testing::Test
{
protected:
    QTemporaryDir base;
    QString root = base.filePath(u"media"_s);
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
    DesktopMediaActions actions{desktop, MediaTemporaryFiles(root)};

    // Makes the private folder unusable: a link stands in its place.
    void refuseTheFolder() const
    {
        ASSERT_TRUE(QDir().mkpath(base.filePath(u"target"_s)));
        ASSERT_TRUE(QFile::link(base.filePath(u"target"_s), root));
    }
};

TEST_F(MediaActionsTest, OpeningTwiceWritesTwoFoldersWithTheSameFileName)
{
    const QByteArray png = encodedImage("PNG");
    actions.open(png, u"кот.png"_s);
    actions.open(png, u"кот.png"_s);

    ASSERT_EQ(desktop->opened.size(), 2u);
    const QFileInfo first(desktop->opened[0].toLocalFile());
    const QFileInfo second(desktop->opened[1].toLocalFile());
    EXPECT_TRUE(desktop->opened[0].isLocalFile());
    EXPECT_EQ(first.fileName(), u"кот.png"_s);
    EXPECT_EQ(second.fileName(), u"кот.png"_s);
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(QFileInfo(first.path()).path(), root);
    EXPECT_EQ(contentsOf(first.filePath()), png);
    EXPECT_EQ(contentsOf(second.filePath()), png);
}

TEST_F(MediaActionsTest, OpeningWithoutAPrivateFolderOpensNothing)
{
    refuseTheFolder();
    actions.open(encodedImage("PNG"), u"кот.png"_s);

    EXPECT_TRUE(desktop->opened.empty());
    EXPECT_TRUE(QDir(base.filePath(u"target"_s)).isEmpty());
}

TEST_F(MediaActionsTest, AnImageThatDecodesIsCopiedAsAnImage)
{
    actions.copy(encodedImage("JPEG"), u"кот.jpg"_s, MediaItem::Kind::Image);

    ASSERT_TRUE(desktop->clipboard);
    ASSERT_TRUE(desktop->clipboard->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(desktop->clipboard->imageData()).size(), QSize(3, 2));
    EXPECT_FALSE(desktop->clipboard->hasUrls());
    EXPECT_FALSE(QFileInfo::exists(root)) << "no file is written for an image";
}

TEST_F(MediaActionsTest, VideosAndUndecodableImagesAreCopiedAsAFileNeverAsBytes)
{
    struct Case
    {
        std::string label;
        QByteArray bytes;
        QString fileName;
        MediaItem::Kind kind;
        QString written;
    };
    const Case cases[] = {
        {"video", mp4Bytes, u"clip.mp4"_s, MediaItem::Kind::Video, u"clip.mp4"_s},
        {"video under a desktop-file name", mp4Bytes, u"run.desktop"_s, MediaItem::Kind::Video,
         u"run.desktop.mp4"_s},
        {"image that does not decode", QByteArray("\x89PNG broken", 11), u"кот.png"_s,
         MediaItem::Kind::Image, u"кот.png"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        actions.copy(c.bytes, c.fileName, c.kind);

        ASSERT_TRUE(desktop->clipboard);
        const QMimeData &data = *desktop->clipboard;
        ASSERT_EQ(data.urls().size(), 1);
        const QUrl url = data.urls().first();
        ASSERT_TRUE(url.isLocalFile());
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), c.written);
        EXPECT_EQ(QFileInfo(QFileInfo(url.toLocalFile()).path()).path(), root);
        EXPECT_EQ(contentsOf(url.toLocalFile()), c.bytes);
        EXPECT_EQ(data.data(u"text/uri-list"_s).trimmed(), url.toEncoded());
        EXPECT_EQ(data.data(u"x-special/gnome-copied-files"_s), "copy\n" + url.toEncoded());
        EXPECT_FALSE(data.hasImage());
        for (const QString &format : data.formats())
            EXPECT_FALSE(data.data(format).contains(c.bytes)) << format.toStdString();
    }
}

TEST_F(MediaActionsTest, ACopyThatCannotWriteItsFileLeavesTheClipboardEmpty)
{
    actions.copy(encodedImage("PNG"), u"кот.png"_s, MediaItem::Kind::Image);
    ASSERT_TRUE(desktop->clipboard);
    refuseTheFolder();

    actions.copy(mp4Bytes, u"clip.mp4"_s, MediaItem::Kind::Video);

    EXPECT_FALSE(desktop->clipboard);
    EXPECT_EQ(desktop->clears, 1);
}

TEST_F(MediaActionsTest, SaveProposesASafeNameWithItsTypeAndWritesWhereTheUserChose)
{
    struct Case
    {
        std::string label;
        QByteArray bytes;
        QString fileName;
        QString proposed;
        QString filterPattern;
    };
    const QByteArray png = encodedImage("PNG");
    const Case cases[] = {
        {"image", png, u"кот.png"_s, u"кот.png"_s, u"*.png"_s},
        {"video under a path", mp4Bytes, u"../../run.desktop"_s, u"run.desktop.mp4"_s, u"*.mp4"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        desktop->saves.clear();
        actions.save(c.bytes, c.fileName);

        ASSERT_EQ(desktop->saves.size(), 1u);
        const RecordingDesktop::SaveRequest &request = desktop->saves.front();
        EXPECT_EQ(request.proposedName, c.proposed);
        EXPECT_TRUE(request.nameFilter.contains(c.filterPattern))
            << request.nameFilter.toStdString();

        const QString chosen = base.filePath(u"saved "_s + c.proposed);
        request.done(chosen);
        EXPECT_EQ(contentsOf(chosen), c.bytes);
    }
    EXPECT_TRUE(desktop->alerts.empty());
}

TEST_F(MediaActionsTest, ACancelledSaveDoesNothingAndAFailedOneSaysSo)
{
    actions.save("bytes", u"кот.png"_s);
    actions.save("bytes", u"кот.png"_s);
    ASSERT_EQ(desktop->saves.size(), 2u);

    desktop->saves[0].done(std::nullopt);
    EXPECT_TRUE(desktop->alerts.empty());
    EXPECT_EQ(QDir(base.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);

    desktop->saves[1].done(base.filePath(u"missing folder/кот.png"_s));
    ASSERT_EQ(desktop->alerts.size(), 1u);
    EXPECT_EQ(desktop->alerts[0].message, u"Не удалось сохранить файл"_s);
    EXPECT_FALSE(desktop->alerts[0].informativeText.isEmpty());
}

} // namespace
} // namespace velmorix::ui
