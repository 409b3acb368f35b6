#pragma once

#include "core/async/TaskHandle.h"
#include "ui/conversation/EncodedImage.h"

#include <QtCore/QSizeF>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <stop_token>

namespace velmorix::ui {

// A picture drawn from encoded bytes (`source`, an EncodedImage a controller hands over). The
// header gives its size at once; the pixels are decoded on a worker thread at the size they are
// drawn, times the screen's pixel ratio, and again whenever that size grows or shrinks. Fitted
// whole inside the item, or with `crop` filling it and cut at its edges; corners rounded by
// `radius`.
class MediaImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged)
    // When set, the implicit size is the picture scaled to fit these bounds.
    Q_PROPERTY(QSizeF bounds READ bounds WRITE setBounds NOTIFY boundsChanged)
    Q_PROPERTY(bool crop READ crop WRITE setCrop NOTIFY cropChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // From the header, before anything is decoded; empty for bytes that are no readable image.
    Q_PROPERTY(QSize sourceSize READ sourceSize NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit MediaImage(QQuickItem *parent = nullptr);
    ~MediaImage() override;

    QVariant source() const;
    void setSource(const QVariant &source);
    QSizeF bounds() const { return m_bounds; }
    void setBounds(QSizeF bounds);
    bool crop() const { return m_crop; }
    void setCrop(bool crop);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QSize sourceSize() const { return m_image.size; }
    Status status() const { return m_status; }
    // The pixel size of the picture decoded last; empty while none is.
    QSize decodedSize() const { return m_decoded.size(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void boundsChanged();
    void cropChanged();
    void radiusChanged();
    void statusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;

private:
    // Where the picture lies in the item, in its coordinates.
    QRectF pictureRect() const;
    void updateImplicitSize();
    void setStatus(Status status);
    QCoro::Task<> decode(EncodedImage image, QSize scaledSize, std::stop_token stop);

    EncodedImage m_image;
    QSizeF m_bounds;
    bool m_crop = false;
    qreal m_radius = 0;
    Status m_status = Status::Null;
    QImage m_decoded;
    // The pixel size asked of the decode running or done for the current source.
    QSize m_requested;
    TaskHandle m_decoding;
};

} // namespace velmorix::ui
