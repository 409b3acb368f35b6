#include "tests/support/QmlTesting.h"

#include <QtCore/QMutex>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// Qt's message handler is process-wide, so what it records is too.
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

std::unique_ptr<QObject> createQml(QQmlEngine &engine, const QByteArray &qml)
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

bool drawsBesidesPage(const QImage &image)
{
    const QRgb page = image.pixel(2, 2);
    for (int y = 24; y < image.height() - 24; y += 2) {
        for (int x = 24; x < image.width() - 24; x += 2) {
            if (image.pixel(x, y) != page)
                return true;
        }
    }
    return false;
}

} // namespace velmorix
