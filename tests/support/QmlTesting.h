#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <memory>

class QImage;
class QObject;
class QQmlEngine;

namespace velmorix {

// Collects the warnings Qt reports while it lives (QML errors included).
class WarningRecorder
{
public:
    WarningRecorder();
    ~WarningRecorder();
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;

    QStringList messages() const;
};

// Creates the QML text in the engine; null on errors, each reported as a test failure.
std::unique_ptr<QObject> createQml(QQmlEngine &engine, const QByteArray &qml);

// Whether a gallery picture shows anything but the page colour (its corner pixel) inside a
// 24-pixel margin: a view that drew nothing is a failure, not a blank picture.
bool drawsBesidesPage(const QImage &image);

} // namespace velmorix
