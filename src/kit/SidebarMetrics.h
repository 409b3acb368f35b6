#pragma once

#include "design/ThemeSpacing.h"

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix::kit {

// The lengths (in points) every sidebar building block shares (`SidebarMetrics.rowHeight`).
// Fixed for the life of the program: constants, so reading them is safe from any thread.
class SidebarMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(qreal rowHeight READ rowHeight CONSTANT)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(qreal columnInset READ columnInset CONSTANT)
    Q_PROPERTY(qreal rowPadding READ rowPadding CONSTANT)
    Q_PROPERTY(qreal iconWidth READ iconWidth CONSTANT)
    Q_PROPERTY(qreal chevronWidth READ chevronWidth CONSTANT)
    Q_PROPERTY(qreal nestedIndent READ nestedIndent CONSTANT)
    Q_PROPERTY(qreal pinnedShare READ pinnedShare CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal rowHeightValue = 34;
    static constexpr qreal cornerRadiusValue = 9;
    static constexpr qreal columnInsetValue = 10;
    static constexpr qreal rowPaddingValue = design::ThemeSpacing::smValue + 2;
    static constexpr qreal iconWidthValue = 18;
    static constexpr qreal chevronWidthValue = 10;
    static constexpr qreal nestedIndentValue = chevronWidthValue + rowPaddingValue;
    static constexpr qreal pinnedShareValue = 0.5;

    qreal rowHeight() const { return rowHeightValue; }
    qreal cornerRadius() const { return cornerRadiusValue; }
    qreal columnInset() const { return columnInsetValue; }
    qreal rowPadding() const { return rowPaddingValue; }
    qreal iconWidth() const { return iconWidthValue; }
    qreal chevronWidth() const { return chevronWidthValue; }
    qreal nestedIndent() const { return nestedIndentValue; }
    qreal pinnedShare() const { return pinnedShareValue; }
};

} // namespace velmorix::kit
