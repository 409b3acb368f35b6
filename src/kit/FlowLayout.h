#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <optional>

namespace velmorix::kit {

// Lays its visible children out in rows that wrap like words, each row centred and its children
// aligned at the row's top; `spacing` is both the gap in a row and between rows. Children keep
// their implicit size, so one wider than the layout overflows its row on both sides. (Qt's Flow
// cannot centre rows.)
class FlowLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    struct Row
    {
        QList<qsizetype> indices;
        qreal width = 0;
        qreal height = 0;

        friend bool operator==(const Row &, const Row &) = default;
    };

    // The rows of children of the given sizes within `maxWidth` (none: no limit).
    static QList<Row> rows(const QList<QSizeF> &sizes, std::optional<qreal> maxWidth,
                           qreal spacing);
    // The size the layout wants for a proposed width (none: unlimited).
    static QSizeF size(const QList<QSizeF> &sizes, std::optional<qreal> proposedWidth,
                       qreal spacing);
    // Each child's top-left corner within `bounds`.
    static QList<QPointF> placements(const QList<QSizeF> &sizes, const QRectF &bounds,
                                     qreal spacing);

    explicit FlowLayout(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    QList<QQuickItem *> laidOutChildren() const;
    void watch(QQuickItem *child);

    qreal m_spacing = 0;
};

} // namespace velmorix::kit
