#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix::kit {

// The two page metrics section screens share, in points (`SectionLayout.horizontalPadding`).
class SectionLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The side margin of page headers, scrolling columns and content columns.
    Q_PROPERTY(qreal horizontalPadding READ horizontalPadding CONSTANT)
    // The widest a readable column (forms, settings) may be.
    Q_PROPERTY(qreal readableWidth READ readableWidth CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal horizontalPaddingValue = 32;
    static constexpr qreal readableWidthValue = 640;

    qreal horizontalPadding() const { return horizontalPaddingValue; }
    qreal readableWidth() const { return readableWidthValue; }
};

} // namespace velmorix::kit
