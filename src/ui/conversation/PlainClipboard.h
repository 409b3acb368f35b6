#pragma once

#include <QtCore/QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace velmorix::ui {

// Puts text on the desktop's clipboard as plain text, nothing else beside it.
class PlainClipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PlainClipboard(QObject *parent = nullptr);

    Q_INVOKABLE void copy(const QString &text) const;
};

} // namespace velmorix::ui
