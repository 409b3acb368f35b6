#include "design/OrbCanvas.h"

#include "design/OrbPainter.h"

#include <QtCore/QLoggingCategory>
#include <QtGui/QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::design {

namespace {

Q_LOGGING_CATEGORY(lcOrb, "velmorix.design.orb")

// Still frames under reduced motion show this time.
constexpr double stillTime = 0.6;

double secondsSinceOrbEpoch()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point epoch = Clock::now();
    return std::chrono::duration<double>(Clock::now() - epoch).count();
}

std::vector<OrbDot> paintDots(OrbState state, const OrbOptions &options, double size, double time)
{
    switch (state) {
    case OrbState::working:
        return OrbPainter::working(options, size, time);
    case OrbState::searching:
        return OrbPainter::searching(options, size, time);
    case OrbState::solving:
        return OrbPainter::solving(options, size, time);
    case OrbState::composing:
    case OrbState::breathing:
        return OrbPainter::banded(options, size, time);
    }
    return {};
}

} // namespace

OrbCanvas::OrbCanvas(QQuickItem *parent) : AnimatedCanvas(parent)
{
    setImplicitSize(int(m_size), int(m_size));
    connect(this, &OrbCanvas::styleChanged, this, [this] { update(); });
}

void OrbCanvas::setOrbStateText(const QString &text)
{
    const auto state = OrbStates::fromRawValue(text);
    if (!state) {
        qCWarning(lcOrb) << "not an orb state:" << text;
        return;
    }
    if (*state == m_state)
        return;
    m_state = *state;
    Q_EMIT styleChanged();
}

void OrbCanvas::setSizeText(const QString &text)
{
    const auto size = OrbSizes::fromName(text);
    if (!size) {
        qCWarning(lcOrb) << "not an orb size:" << text;
        return;
    }
    if (*size == m_size)
        return;
    m_size = *size;
    setImplicitSize(int(m_size), int(m_size));
    Q_EMIT styleChanged();
}

void OrbCanvas::setSpeed(qreal speed)
{
    if (qFuzzyCompare(speed, m_speed))
        return;
    m_speed = speed;
    Q_EMIT styleChanged();
}

QString OrbCanvas::inkText() const
{
    return m_inverted ? u"inverted"_s : u"automatic"_s;
}

void OrbCanvas::setInkText(const QString &text)
{
    if (text != u"automatic" && text != u"inverted") {
        qCWarning(lcOrb) << "not an orb ink:" << text;
        return;
    }
    const bool inverted = text == u"inverted";
    if (inverted == m_inverted)
        return;
    m_inverted = inverted;
    Q_EMIT styleChanged();
}

void OrbCanvas::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT styleChanged();
}

double OrbCanvas::frameTime() const
{
    if (const auto frozen = frozenTime())
        return *frozen;
    if (reduceMotion())
        return stillTime;
    return secondsSinceOrbEpoch() * OrbPreset::of(m_state, m_size).tempo * m_speed;
}

std::vector<OrbDot> OrbCanvas::frame(OrbState state, OrbSize size, bool lightInk, double time)
{
    const OrbPreset preset = OrbPreset::of(state, size);
    const double minimumRadius = preset.options.rMin.value_or(0.3);
    std::vector<OrbDot> dots = paintDots(state, preset.options, double(int(size)), time);
    std::stable_sort(dots.begin(), dots.end(),
                     [](const OrbDot &a, const OrbDot &b) { return a.z < b.z; });
    std::erase_if(dots, [](const OrbDot &dot) { return dot.alpha < 0.02; });
    for (OrbDot &dot : dots) {
        // NaN fails both comparisons and becomes black, like a negative level.
        double grey = dot.white > 0 ? std::min(dot.white, 1.0) : 0.0;
        if (lightInk)
            grey = 1 - grey;
        dot.white = std::round(grey * 255) / 255;
        dot.r = std::max(dot.r, minimumRadius);
    }
    return dots;
}

void OrbCanvas::draw(QPainter &painter, OrbState state, OrbSize size, bool lightInk, double time)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const OrbDot &dot : frame(state, size, lightInk, time)) {
        QColor grey;
        grey.setRgbF(float(dot.white), float(dot.white), float(dot.white), float(dot.alpha));
        painter.setBrush(grey);
        painter.drawEllipse(QPointF(dot.x, dot.y), dot.r, dot.r);
    }
}

void OrbCanvas::paint(QPainter *painter)
{
    const double side = int(m_size);
    painter->translate((width() - side) / 2, (height() - side) / 2);
    draw(*painter, m_state, m_size, m_dark != m_inverted, frameTime());
}

} // namespace velmorix::design
