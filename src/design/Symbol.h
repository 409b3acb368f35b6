#pragma once

#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <memory>

class QSvgRenderer;

namespace velmorix::design {

// A symbol image by name (`Symbol { name: "chevron.right"; size: 13 }`), tinted with `color`.
// `size` is the point size of the text the symbol stands in; the image is a square a fifth
// larger, since the icons keep a margin around their strokes. `weight` ("light", "regular",
// "medium", "semibold", "bold") thickens or thins outline strokes. An unknown name is reported as
// a warning and draws nothing.
class Symbol : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QString weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY nameChanged)

public:
    explicit Symbol(QQuickItem *parent = nullptr);
    ~Symbol() override;

    // The SVG text of a symbol with its colour and stroke weight applied; empty for an unknown
    // name or weight.
    static QByteArray svgFor(const QString &name, const QColor &color, const QString &weight);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QString weight() const { return m_weight; }
    void setWeight(const QString &weight);
    bool isValid() const { return m_renderer != nullptr; }

    void paint(QPainter *painter) override;

protected:
    void componentComplete() override;

Q_SIGNALS:
    void nameChanged();
    void colorChanged();
    void sizeChanged();
    void weightChanged();

private:
    void reload();

    QString m_name;
    QColor m_color = Qt::black;
    qreal m_size = 13;
    QString m_weight = QStringLiteral("regular");
    std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace velmorix::design
