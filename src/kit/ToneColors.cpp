#include "kit/ToneColors.h"

#include <QtCore/QLoggingCategory>

namespace velmorix::kit {

namespace {

Q_LOGGING_CATEGORY(lcTone, "velmorix.kit.tone")

// A status colour as a faint fill behind its own text.
QColor tint(QColor color)
{
    color.setAlphaF(color.alphaF() * 0.14f);
    return color;
}

} // namespace

ToneColors::ToneColors(QObject *parent) : QObject(parent) {}

QColor ToneColors::badgeText(Tone tone, const design::ThemePalette &palette)
{
    switch (tone) {
    case Tone::neutral:
        return palette.textSecondary();
    case Tone::accent:
        return palette.accent();
    case Tone::success:
        return palette.success();
    case Tone::warning:
        return palette.warning();
    case Tone::danger:
        return palette.dangerText();
    }
    return palette.textSecondary();
}

QColor ToneColors::badgeFill(Tone tone, const design::ThemePalette &palette)
{
    switch (tone) {
    case Tone::neutral:
        return palette.selectedOverlay();
    case Tone::accent:
        return palette.accentTint();
    case Tone::success:
        return tint(palette.success());
    case Tone::warning:
        return tint(palette.warning());
    case Tone::danger:
        return tint(palette.danger());
    }
    return palette.selectedOverlay();
}

QColor ToneColors::dot(Tone tone, const design::ThemePalette &palette)
{
    // A dot is coloured as a badge's text, but a neutral one recedes further.
    if (tone == Tone::neutral)
        return palette.textTertiary();
    return badgeText(tone, palette);
}

void ToneColors::setToneName(const QString &name)
{
    const auto tone = Tones::fromName(name);
    if (!tone) {
        qCWarning(lcTone) << "not a tone:" << name;
        return;
    }
    if (*tone == m_tone)
        return;
    m_tone = *tone;
    Q_EMIT colorsChanged();
}

void ToneColors::setPalette(design::ThemePalette *palette)
{
    if (palette == m_palette)
        return;
    if (m_palette)
        disconnect(m_palette, nullptr, this, nullptr);
    m_palette = palette;
    if (m_palette)
        connect(m_palette, &design::ThemePalette::changed, this, &ToneColors::colorsChanged);
    Q_EMIT colorsChanged();
}

QColor ToneColors::badgeText() const
{
    return m_palette ? badgeText(m_tone, *m_palette) : QColor(Qt::transparent);
}

QColor ToneColors::badgeFill() const
{
    return m_palette ? badgeFill(m_tone, *m_palette) : QColor(Qt::transparent);
}

QColor ToneColors::dot() const
{
    return m_palette ? dot(m_tone, *m_palette) : QColor(Qt::transparent);
}

} // namespace velmorix::kit
