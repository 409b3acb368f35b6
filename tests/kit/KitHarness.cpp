#include "tests/kit/KitHarness.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_KitPlugin)

using namespace Qt::StringLiterals;

namespace velmorix::kit {

namespace {

int harnessCount = 0;

} // namespace

KitHarness::KitHarness()
    : suiteName(u"velmorix.test.kit.%1"_s.arg(++harnessCount)),
      appearance(suiteName, &desktop, false)
{
    design::Appearance::install(engine, appearance);
    engine.addImportPath(u"qrc:/qt/qml"_s);
}

KitHarness::~KitHarness()
{
    m_window.reset();
}

void KitHarness::setLook(const QString &look)
{
    appearance.setChoiceText(look);
}

std::unique_ptr<QObject> KitHarness::create(const QByteArray &body)
{
    return createQml(engine,
                     "import QtQuick\nimport Velmorix.Design\nimport Velmorix.Kit\n" + body);
}

QQuickWindow &KitHarness::show(QQuickItem &item, QSize size)
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(Qt::black);
    item.setParentItem(m_window->contentItem());
    if (size.isEmpty()) {
        size = QSize(std::max(1, int(std::ceil(item.width()))),
                     std::max(1, int(std::ceil(item.height()))));
    }
    m_window->resize(size);
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    return *m_window;
}

QImage KitHarness::grab()
{
    return m_window ? m_window->grabWindow() : QImage();
}

QQuickItem *findItem(QObject &root, const char *objectName)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(objectName));
}

} // namespace velmorix::kit
