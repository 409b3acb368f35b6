#pragma once

#include <QtGui/QFont>
#include <QtGui/QGradientStops>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix::design {

// One line of text whose glyphs show a soft highlight sweeping across them; ShimmerText.qml
// animates `position` and gives the colour scheme. The item has the text's ideal size.
class ShimmerCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(qreal position READ position WRITE setPosition NOTIFY positionChanged)

public:
    explicit ShimmerCanvas(QQuickItem *parent = nullptr);

    static QGradientStops sweepStops(bool dark);
    // Where the row of three gradient tiles (each 2.4 widths) starts, relative to the text's
    // leading edge, for a position.
    static qreal rowOffset(qreal width, qreal position);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    bool isDark() const { return m_dark; }
    void setDark(bool dark);
    qreal position() const { return m_position; }
    void setPosition(qreal position);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void fontChanged();
    void darkChanged();
    void positionChanged();

private:
    void updateImplicitSize();

    QString m_text;
    QFont m_font;
    bool m_dark = false;
    qreal m_position = 1.8;
};

} // namespace velmorix::design
