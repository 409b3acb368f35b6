#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix::design {

// Column widths in points (`Theme.layout.contentWidth`).
class ThemeLayout : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(qreal contentWidth READ contentWidth CONSTANT)
    Q_PROPERTY(qreal sidebarMinWidth READ sidebarMinWidth CONSTANT)
    Q_PROPERTY(qreal sidebarWidth READ sidebarWidth CONSTANT)
    Q_PROPERTY(qreal inspectorWidth READ inspectorWidth CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal contentWidthValue = 728;
    static constexpr qreal sidebarMinWidthValue = 228;
    static constexpr qreal sidebarWidthValue = 264;
    static constexpr qreal inspectorWidthValue = 340;

    qreal contentWidth() const { return contentWidthValue; }
    qreal sidebarMinWidth() const { return sidebarMinWidthValue; }
    qreal sidebarWidth() const { return sidebarWidthValue; }
    qreal inspectorWidth() const { return inspectorWidthValue; }
};

} // namespace velmorix::design
