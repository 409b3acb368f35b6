#pragma once

#include "design/Appearance.h"
#include "tests/support/FakeDesktopAppearance.h"
#include "tests/support/QmlTesting.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace velmorix {

// A QML engine over the built modules (their plugins imported by the test binary), an
// Appearance over a fresh settings suite and a fake desktop, and a window to show and render
// into.
class QmlHarness
{
public:
    // create() puts `import <module>` for each of `imports` before the QML it is given; without
    // any, the QML imports what it uses itself.
    explicit QmlHarness(const QStringList &imports = {});
    ~QmlHarness();
    QmlHarness(const QmlHarness &) = delete;
    QmlHarness &operator=(const QmlHarness &) = delete;

    // "light", "dark" or "glass": the stored choice.
    void setLook(const QString &look);
    // Creates the QML; null on errors, each reported as a test failure.
    std::unique_ptr<QObject> create(const QByteArray &qml);
    // Shows the item in a window of the given size (the item's own when empty) over
    // `background` and waits until the window is exposed; the window lives until the next
    // show() or render(), or the harness' end.
    QQuickWindow &show(QQuickItem &item, QSize size = {}, const QColor &background = Qt::black);
    // The shown window's frame; null when nothing is shown.
    QImage grab();
    // Shows the item alone in a window of its size over `background`, grabs the frame and
    // takes the item out of the window again.
    QImage render(QQuickItem &item, const QColor &background);

    QString suiteName;
    design::FakeDesktopAppearance desktop;
    design::Appearance appearance;
    QQmlEngine engine;

private:
    QByteArray m_preamble;
    std::unique_ptr<QQuickWindow> m_window;
};

// The named child item of a created object.
QQuickItem *findItem(QObject &root, const char *objectName);
// Every item drawn under `root`, by the item tree: a repeater's items and a popup's content are
// not QObject children of the item they stand in.
QList<QQuickItem *> itemsUnder(QQuickItem &root);
QList<QQuickItem *> itemsNamed(QQuickItem &root, const QString &name);
// The item's centre in its window.
QPoint centreOf(const QQuickItem &item);

} // namespace velmorix
