#pragma once

#include "design/AnimatedCanvas.h"
#include "design/OrbState.h"

#include <vector>

namespace velmorix::design {

struct OrbDot;

// The thinking orb's canvas; ThinkingOrb.qml gives it the appearance and its opacity.
class OrbCanvas : public velmorix::design::AnimatedCanvas
{
    Q_OBJECT
    QML_ELEMENT

    // "working", "searching", "solving", "composing" or "breathing".
    Q_PROPERTY(QString orbState READ orbStateText WRITE setOrbStateText NOTIFY styleChanged)
    // "inline" (20 points) or "block" (64 points).
    Q_PROPERTY(QString size READ sizeText WRITE setSizeText NOTIFY styleChanged)
    Q_PROPERTY(qreal speed READ speed WRITE setSpeed NOTIFY styleChanged)
    // "automatic" or "inverted" (for an orb on a surface of the other polarity).
    Q_PROPERTY(QString ink READ inkText WRITE setInkText NOTIFY styleChanged)
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY styleChanged)

public:
    explicit OrbCanvas(QQuickItem *parent = nullptr);

    QString orbStateText() const { return OrbStates::rawValue(m_state); }
    void setOrbStateText(const QString &text);
    QString sizeText() const { return OrbSizes::name(m_size); }
    void setSizeText(const QString &text);
    qreal speed() const { return m_speed; }
    void setSpeed(qreal speed);
    QString inkText() const;
    void setInkText(const QString &text);
    bool isDark() const { return m_dark; }
    void setDark(bool dark);

    // The painter time of the frame drawn now.
    double frameTime() const;

    // The dots of one frame in drawing order (far first), with their radius raised to the
    // minimum and their grey level clamped, inked and quantised; dots too faint to see dropped.
    static std::vector<OrbDot> frame(OrbState state, OrbSize size, bool lightInk, double time);
    static void draw(QPainter &painter, OrbState state, OrbSize size, bool lightInk, double time);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void styleChanged();

private:
    OrbState m_state = OrbState::working;
    OrbSize m_size = OrbSize::inlineSize;
    qreal m_speed = 1;
    bool m_inverted = false;
    bool m_dark = false;
};

} // namespace velmorix::design
