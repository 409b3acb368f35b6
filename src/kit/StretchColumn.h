#pragma once

#include "kit/ChildStack.h"

#include <QtCore/QPointer>

namespace velmorix::kit {

// A vertical stack whose children all take its width, `spacing` apart, each at its own height.
// `gaps` holds the top of every space between two children, so a row group can draw its
// hairline separators there (the separator belongs to the row below it).
class StretchColumn : public velmorix::kit::ChildStack
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(QList<qreal> gaps READ gaps NOTIFY gapsChanged)
    // The first and last laid-out children, and the corner radius of the card they sit in: a row
    // rounds its outer corners' hover tint to it, so the tint follows a row group's corners.
    Q_PROPERTY(QQuickItem *first READ first NOTIFY gapsChanged)
    Q_PROPERTY(QQuickItem *last READ last NOTIFY gapsChanged)
    Q_PROPERTY(qreal endRadius READ endRadius WRITE setEndRadius NOTIFY endRadiusChanged)

public:
    explicit StretchColumn(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    QList<qreal> gaps() const { return m_gaps; }
    QQuickItem *first() const { return m_first; }
    QQuickItem *last() const { return m_last; }
    qreal endRadius() const { return m_endRadius; }
    void setEndRadius(qreal radius);

Q_SIGNALS:
    void spacingChanged();
    void gapsChanged();
    void endRadiusChanged();

protected:
    void layoutChildren() override;

private:
    qreal m_spacing = 0;
    QList<qreal> m_gaps;
    QPointer<QQuickItem> m_first;
    QPointer<QQuickItem> m_last;
    qreal m_endRadius = 0;
};

} // namespace velmorix::kit
