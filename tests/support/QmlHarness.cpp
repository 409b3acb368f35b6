#include "tests/support/QmlHarness.h"

#include "tests/support/QmlTesting.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// Each harness stores its look under a suite of its own, so no test sees another's choice.
int harnessCount = 0;

} // namespace

QmlHarness::QmlHarness(const QStringList &imports)
    : suiteName(u"velmorix.test.qml.%1"_s.arg(++harnessCount)),
      appearance(suiteName, &desktop, false)
{
    design::Appearance::install(engine, appearance);
    engine.addImportPath(u"qrc:/qt/qml"_s);
    for (const QString &module : imports)
        m_preamble += "import " + module.toUtf8() + '\n';
}

QmlHarness::~QmlHarness() = default;

void QmlHarness::setLook(const QString &look)
{
    appearance.setChoiceText(look);
}

std::unique_ptr<QObject> QmlHarness::create(const QByteArray &qml)
{
    return createQml(engine, m_preamble + qml);
}

QQuickWindow &QmlHarness::show(QQuickItem &item, QSize size, const QColor &background)
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->setColor(background);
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

QImage QmlHarness::grab()
{
    return m_window ? m_window->grabWindow() : QImage();
}

QImage QmlHarness::render(QQuickItem &item, const QColor &background)
{
    show(item, {}, background);
    QImage image = grab();
    item.setParentItem(nullptr);
    m_window.reset();
    return image;
}

QQuickItem *findItem(QObject &root, const char *objectName)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(objectName));
}

QList<QQuickItem *> itemsUnder(QQuickItem &root)
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : root.childItems()) {
        items.append(child);
        items.append(itemsUnder(*child));
    }
    return items;
}

QList<QQuickItem *> itemsNamed(QQuickItem &root, const QString &name)
{
    QList<QQuickItem *> named;
    for (QQuickItem *item : itemsUnder(root)) {
        if (item->objectName() == name)
            named.append(item);
    }
    return named;
}

QPoint centreOf(const QQuickItem &item)
{
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

} // namespace velmorix
