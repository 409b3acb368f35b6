#include "ui/voice/DictationWave.h"

#include "ui/voice/DictationBars.h"

#include <QtGui/QPainter>

namespace velmorix::ui {

DictationWave::DictationWave(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(DictationBars::highest);
}

void DictationWave::setLevels(const QList<double> &levels)
{
    if (levels == m_levels)
        return;
    m_levels = levels;
    Q_EMIT levelsChanged();
    update();
}

void DictationWave::setRecording(bool recording)
{
    if (recording == m_isRecording)
        return;
    m_isRecording = recording;
    Q_EMIT isRecordingChanged();
    update();
}

void DictationWave::setBarColor(const QColor &color)
{
    if (color == m_barColor)
        return;
    m_barColor = color;
    Q_EMIT colorsChanged();
    update();
}

void DictationWave::setInkColor(const QColor &color)
{
    if (color == m_inkColor)
        return;
    m_inkColor = color;
    Q_EMIT colorsChanged();
    update();
}

void DictationWave::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const double radius = DictationBars::barWidth / 2;
    for (const DictationBars::Bar &bar :
         DictationBars::bars(m_levels, m_isRecording, width(), height())) {
        QColor color = bar.tone == DictationBars::Tone::Newest ? m_inkColor : m_barColor;
        color.setAlphaF(static_cast<float>(color.alphaF() * bar.opacity));
        painter->setBrush(color);
        painter->drawRoundedRect(QRectF(bar.x, bar.y, DictationBars::barWidth, bar.height), radius,
                                 radius);
    }
}

} // namespace velmorix::ui
