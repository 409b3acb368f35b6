#pragma once

#include <QtCore/QSizeF>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix::design {

// The lengths of the application icon drawn into an offered size, in points.
struct AppIconMetrics
{
    qreal side = 0;
    qreal tile = 0;
    qreal cornerRadius = 0;
    qreal lineWidth = 0;
    QSizeF glyph;
    qreal tileShadowBlur = 0;
    qreal tileShadowOffset = 0;
    qreal glyphShadowBlur = 0;
    qreal glyphShadowOffset = 0;

    static AppIconMetrics forSize(const QSizeF &offered);
};

// The application icon as a scalable view: the white mark on a tile of the brand gradient.
class AppIconArtwork : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AppIconArtwork(QQuickItem *parent = nullptr);

    static void draw(QPainter &painter, const QSizeF &offered);
    void paint(QPainter *painter) override;
};

} // namespace velmorix::design
