#pragma once

#include "design/ThemePalette.h"
#include "kit/Tone.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

namespace velmorix::kit {

// The three colours of a tone, each resolved from the palette it is given and re-resolved when
// the palette changes: `ToneColors { tone: "success"; palette: Theme.palette }`.
class ToneColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // "neutral", "accent", "success", "warning" or "danger"; anything else is refused with a
    // warning and the tone stays as it was.
    Q_PROPERTY(QString tone READ toneName WRITE setToneName NOTIFY colorsChanged)
    Q_PROPERTY(
        velmorix::design::ThemePalette *palette READ palette WRITE setPalette NOTIFY colorsChanged)
    Q_PROPERTY(QColor badgeText READ badgeText NOTIFY colorsChanged)
    Q_PROPERTY(QColor badgeFill READ badgeFill NOTIFY colorsChanged)
    Q_PROPERTY(QColor dot READ dot NOTIFY colorsChanged)

public:
    explicit ToneColors(QObject *parent = nullptr);

    // The colours of a tone in a palette.
    static QColor badgeText(Tone tone, const design::ThemePalette &palette);
    static QColor badgeFill(Tone tone, const design::ThemePalette &palette);
    static QColor dot(Tone tone, const design::ThemePalette &palette);

    QString toneName() const { return Tones::name(m_tone); }
    void setToneName(const QString &name);
    design::ThemePalette *palette() const { return m_palette; }
    void setPalette(design::ThemePalette *palette);
    QColor badgeText() const;
    QColor badgeFill() const;
    QColor dot() const;

Q_SIGNALS:
    void colorsChanged();

private:
    Tone m_tone = Tone::neutral;
    QPointer<design::ThemePalette> m_palette;
};

} // namespace velmorix::kit
