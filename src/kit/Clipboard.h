#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

namespace velmorix::kit {

// The system clipboard as the copy button uses it.
class Clipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Clears the clipboard, then puts `text` on it as plain text.
    Q_INVOKABLE static void copy(const QString &text);
};

} // namespace velmorix::kit
