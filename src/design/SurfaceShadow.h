#pragma once

#include "design/Elevation.h"

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

namespace velmorix::design {

// The shadow a surface of an elevation casts: its shape (a rounded rectangle of `radius` over
// the item's rectangle) blurred and moved down, drawn from a nine-slice tile that is rebuilt only
// when the radius, elevation or appearance changes.
class SurfaceShadow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString elevation READ elevationName WRITE setElevationName NOTIFY styleChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY styleChanged)
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY styleChanged)
    // The elevation puts a glass backing behind the fill while the glass look is stored.
    Q_PROPERTY(bool backed READ isBacked NOTIFY styleChanged)

public:
    explicit SurfaceShadow(QQuickItem *parent = nullptr);

    QString elevationName() const { return Elevations::name(m_elevation); }
    void setElevationName(const QString &name);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool isDark() const { return m_dark; }
    void setDark(bool dark);
    bool isBacked() const { return ElevationStyle::of(m_elevation).glassBacking; }

Q_SIGNALS:
    void styleChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    Elevation m_elevation = Elevation::flat;
    qreal m_radius = 0;
    bool m_dark = false;
    bool m_tileDirty = true;
    qreal m_tileRadius = -1;
    qreal m_tileScale = 0;
    qreal m_spread = 0;
    int m_border = 0;
};

} // namespace velmorix::design
