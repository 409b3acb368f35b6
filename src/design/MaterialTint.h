#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

namespace velmorix::design {

// The colour a visual-effect background draws (`MaterialTint.color("hudWindow", ...)`), from
// the raw values of its material and blending mode.
class MaterialTint : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // active: the view shows the active material (always active, or its window is active).
    // An unknown material or blending mode draws nothing, with a warning.
    Q_INVOKABLE static QColor color(const QString &material, const QString &blendingMode,
                                    bool active, bool dark, bool translucentWindows);
};

} // namespace velmorix::design
