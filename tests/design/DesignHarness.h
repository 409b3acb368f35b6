#pragma once

#include "design/Appearance.h"
#include "tests/design/FakeDesktopAppearance.h"
#include "tests/support/QmlTesting.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>

#include <memory>

class QQuickItem;

namespace velmorix::design {

// A QML engine with the design module, an Appearance over a fresh settings suite and a fake
// desktop, and helpers to create QML and render it.
class DesignHarness
{
public:
    DesignHarness();
    ~DesignHarness();

    // "light", "dark" or "glass": the stored choice.
    void setLook(const QString &look);
    // Creates the QML text (which may use the module's types); null on errors, which the
    // recorder of the caller sees.
    std::unique_ptr<QObject> create(const QByteArray &qml);
    // Shows the item alone in a window of its size over `background` and grabs the frame.
    QImage render(QQuickItem &item, const QColor &background);

    QString suiteName;
    FakeDesktopAppearance desktop;
    Appearance appearance;
    QQmlEngine engine;
};

} // namespace velmorix::design
