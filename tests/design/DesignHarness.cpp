#include "tests/design/DesignHarness.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)

using namespace Qt::StringLiterals;

namespace velmorix::design {

namespace {

int harnessCount = 0;

} // namespace

DesignHarness::DesignHarness()
    : suiteName(u"velmorix.test.design.%1"_s.arg(++harnessCount)),
      appearance(suiteName, &desktop, false)
{
    Appearance::install(engine, appearance);
    engine.addImportPath(u"qrc:/qt/qml"_s);
}

DesignHarness::~DesignHarness() = default;

void DesignHarness::setLook(const QString &look)
{
    appearance.setChoiceText(look);
}

std::unique_ptr<QObject> DesignHarness::create(const QByteArray &qml)
{
    return createQml(engine, qml);
}

QImage DesignHarness::render(QQuickItem &item, const QColor &background)
{
    QQuickWindow window;
    window.setColor(background);
    item.setParentItem(window.contentItem());
    window.resize(std::max(1, int(std::ceil(item.width()))),
                  std::max(1, int(std::ceil(item.height()))));
    window.show();
    QImage image = window.grabWindow();
    item.setParentItem(nullptr);
    return image;
}

} // namespace velmorix::design
