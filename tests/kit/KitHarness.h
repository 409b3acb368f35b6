#pragma once

#include "design/Appearance.h"
#include "design/DesktopAppearance.h"
#include "tests/support/QmlTesting.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace velmorix::kit {

// A desktop that never prefers dark and asks for still pictures (no sweeping shimmer).
class StillDesktop final : public design::DesktopAppearance
{
    Q_OBJECT

public:
    using design::DesktopAppearance::DesktopAppearance;

    bool prefersDark() const override { return false; }
    bool reduceMotion() const override { return true; }
};

// A QML engine with the design and kit modules, an design::Appearance over a fresh settings suite,
// and helpers to create QML, show it in a window and render it.
class KitHarness
{
public:
    KitHarness();
    ~KitHarness();

    // "light", "dark" or "glass": the stored choice.
    void setLook(const QString &look);
    // Creates the QML body (the imports of QtQuick, the design and the kit modules are added);
    // null on errors, which are reported as test failures.
    std::unique_ptr<QObject> create(const QByteArray &body);
    // Shows the item in a window of the given size (its own when empty) and waits until the
    // window is exposed; the window lives until the next show() or the harness' end.
    QQuickWindow &show(QQuickItem &item, QSize size = {});
    QImage grab();

    QString suiteName;
    StillDesktop desktop;
    design::Appearance appearance;
    QQmlEngine engine;

private:
    std::unique_ptr<QQuickWindow> m_window;
};

// The named child item of a created object.
QQuickItem *findItem(QObject &root, const char *objectName);

} // namespace velmorix::kit
