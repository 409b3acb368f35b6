#include "tests/support/CoroutineTesting.h"
#include "tests/ui/composer/ComposerHarness.h"
#include "ui/composer/DroppedFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDropEvent>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// Two files, a web link, a folder, a pipe, a device and a link to the device, in that order.
class DropFolder
{
public:
    DropFolder()
    {
        QDir dir(folder.path());
        for (const QString &name : {u"отчёт.pdf"_s, u"схема.png"_s}) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("data");
        }
        dir.mkdir(u"папка"_s);
        ::mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0600);
        QFile::link(u"/dev/zero"_s, dir.filePath(u"zero-link"_s));
    }

    QUrl url(const QString &name) const
    {
        return QUrl::fromLocalFile(QDir(folder.path()).filePath(name));
    }

    QList<QUrl> everything() const
    {
        return {url(u"отчёт.pdf"_s), QUrl(u"https://example.com/file.pdf"_s),
                url(u"папка"_s),     url(u"pipe"_s),
                url(u"схема.png"_s), QUrl::fromLocalFile(u"/dev/zero"_s),
                url(u"zero-link"_s), url(u"нет такого.txt"_s)};
    }

    QTemporaryDir folder;
};

TEST(DroppedFiles, KeepsLocalRegularFilesInTheirOrder)
{
    const DropFolder drop;
    ASSERT_TRUE(drop.folder.isValid());
    EXPECT_EQ(droppedFiles(drop.everything()),
              (QList<QUrl>{drop.url(u"отчёт.pdf"_s), drop.url(u"схема.png"_s)}));
    EXPECT_TRUE(
        droppedFiles({QUrl(u"https://example.com/a.pdf"_s), drop.url(u"pipe"_s)}).isEmpty());
}

class ComposerDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object = harness.create(R"(
            Item { width: 640; height: 300
                property var dropped: []
                property int drops: 0
                ComposerContextStore { id: store }
                ComposerView { objectName: "composer"; width: parent.width
                    anchors.bottom: parent.bottom; controller: store.controller
                    onDropFiles: (urls) => { parent.dropped = urls; parent.drops += 1 } }
            })");
        root = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(root, nullptr);
        window = &harness.show(*root);
        composer = findItem(*root, "composer");
        overlay = findItem(*composer, "dropOverlay");
        target = centreOf(*findItem(*composer, "composerCard"));
    }

    void drag(const QList<QUrl> &urls)
    {
        mime.setUrls(urls);
        QDragEnterEvent enter(target, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(target + QPoint(1, 0), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &move);
    }

    bool dropNow()
    {
        QDropEvent drop(target + QPoint(1, 0), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }

    QList<QUrl> dropped() const
    {
        QList<QUrl> urls;
        for (const QVariant &url : root->property("dropped").toList())
            urls.append(url.toUrl());
        return urls;
    }

    ComposerHarness harness;
    std::unique_ptr<QObject> object;
    QQuickItem *root = nullptr;
    QQuickItem *composer = nullptr;
    QQuickItem *overlay = nullptr;
    QQuickWindow *window = nullptr;
    QPoint target;
    QMimeData mime;
};

TEST_F(ComposerDrop, ADropGivesItsRegularFilesOnceAndTheHintShowsOnlyWhileDragging)
{
    const DropFolder folder;
    EXPECT_FALSE(composer->property("isDropTargeted").toBool());
    drag(folder.everything());
    EXPECT_TRUE(composer->property("isDropTargeted").toBool());
    EXPECT_TRUE(runEventsUntil([&] { return overlay->opacity() == 1.0; }));
    EXPECT_TRUE(dropNow());
    EXPECT_EQ(root->property("drops").toInt(), 1);
    EXPECT_EQ(dropped(), (QList<QUrl>{folder.url(u"отчёт.pdf"_s), folder.url(u"схема.png"_s)}));
    EXPECT_FALSE(composer->property("isDropTargeted").toBool());
}

TEST_F(ComposerDrop, LinksAloneAreRefusedAndALeavingDragDropsNothing)
{
    drag({QUrl(u"https://example.com/a.pdf"_s), QUrl(u"mailto:someone@example.com"_s)});
    EXPECT_FALSE(dropNow());
    EXPECT_EQ(root->property("drops").toInt(), 0);

    const DropFolder folder;
    drag({folder.url(u"отчёт.pdf"_s)});
    EXPECT_TRUE(composer->property("isDropTargeted").toBool());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window, &leave);
    EXPECT_FALSE(composer->property("isDropTargeted").toBool());
    EXPECT_TRUE(runEventsUntil([&] { return !overlay->isVisible(); }));
    EXPECT_EQ(root->property("drops").toInt(), 0);
}

} // namespace
} // namespace velmorix::ui
