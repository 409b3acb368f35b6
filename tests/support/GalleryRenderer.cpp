#include "tests/support/GalleryRenderer.h"

#include "tests/support/QmlHarness.h"
#include "tests/support/QmlTesting.h"

#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

QByteArray framed(const GalleryScreen &screen)
{
    // A fixed size gives the content what the page leaves inside its margin; otherwise the
    // page grows around the content.
    const QByteArray pageSize =
        screen.size.isEmpty()
            ? QByteArray("width: content.implicitWidth + 48; height: content.implicitHeight + 72")
            : "width: " + QByteArray::number(screen.size.width()) +
                  "; height: " + QByteArray::number(screen.size.height());
    const QByteArray contentSize =
        screen.size.isEmpty()
            ? QByteArray("implicitWidth: childrenRect.width; implicitHeight: childrenRect.height")
            : QByteArray("width: parent.width - 48; height: parent.height - 48");
    return "Item {\n    " + pageSize + R"(
    GlassBackdrop { anchors.fill: parent; visible: Appearance.glass }
    Rectangle { anchors.fill: parent
                color: Appearance.glass ? Theme.palette.contentBackground
                                        : Theme.palette.windowBackground }
    Item { id: content; x: 24; y: 24; )" +
           contentSize + "\n" + screen.qml + "\n    }\n}\n";
}

} // namespace

GalleryRenderer::GalleryRenderer(const QStringList &modules, const QDir &folder)
    : m_imports({u"QtQuick"_s, u"Velmorix.Design"_s}), m_folder(folder)
{
    for (const QString &module : modules) {
        if (!m_imports.contains(module))
            m_imports.append(module);
    }
}

void GalleryRenderer::render(const GalleryScreen &screen) const
{
    ASSERT_TRUE(m_folder.mkpath(u"."_s));
    for (const QString &look : {u"light"_s, u"dark"_s, u"glass"_s}) {
        SCOPED_TRACE(std::string(screen.name) + " under " + look.toStdString());
        QmlHarness harness(m_imports);
        harness.setLook(look);
        // Still pictures: sweeps and spins rest.
        harness.desktop.set(false, true);
        const WarningRecorder warnings;
        auto object = harness.create(framed(screen));
        auto *item = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(item, nullptr);
        harness.show(*item);
        const QImage image = harness.grab();
        EXPECT_EQ(warnings.messages(), QStringList());
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(drawsBesidesPage(image));
        const QString file =
            m_folder.filePath(QString::fromLatin1(screen.name) + u'-' + look + u".png"_s);
        EXPECT_TRUE(image.save(file)) << file.toStdString();
    }
}

} // namespace velmorix
