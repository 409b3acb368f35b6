#include "DesignHarness.h"

#include <QtCore/QMutex>
#include <QtCore/QUrl>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

QMutex recordedMutex;
QStringList recorded;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        const QMutexLocker lock(&recordedMutex);
        recorded.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

int harnessCount = 0;

} // namespace

WarningRecorder::WarningRecorder()
{
    const QMutexLocker lock(&recordedMutex);
    recorded.clear();
    previousHandler = qInstallMessageHandler(recordMessage);
}

WarningRecorder::~WarningRecorder()
{
    qInstallMessageHandler(previousHandler);
}

QStringList WarningRecorder::messages() const
{
    const QMutexLocker lock(&recordedMutex);
    return recorded;
}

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
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(u"qrc:/test/Inline.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        for (const QQmlError &error : component.errors())
            ADD_FAILURE() << error.toString().toStdString();
    }
    return object;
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

} // namespace velmorix
