#include "design/SpringEasing.h"

#include <cmath>
#include <numbers>

namespace velmorix::design {

namespace {

// Angular frequency times the run time: 1.5 periods of 2 pi.
constexpr double settlePhase = 3.0 * std::numbers::pi;

double stepResponse(double zeta, double phase)
{
    if (zeta >= 1.0)
        return 1.0 - (1.0 + phase) * std::exp(-phase);
    const double root = std::sqrt(1.0 - zeta * zeta);
    const double damped = phase * root;
    return 1.0 - std::exp(-zeta * phase) * (std::cos(damped) + zeta / root * std::sin(damped));
}

double normalised(double zeta, double progress)
{
    if (progress <= 0.0)
        return 0.0;
    if (progress >= 1.0)
        return 1.0;
    return stepResponse(zeta, settlePhase * progress) / stepResponse(zeta, settlePhase);
}

} // namespace

int SpringEasing::durationMs() const
{
    return int(std::lround(1.5 * response * 1000.0));
}

QEasingCurve SpringEasing::curve() const
{
    QEasingCurve easing;
    easing.setCustomType(dampingFraction >= 1.0 ? &criticallyDamped : &slightlyUnderdamped);
    return easing;
}

double SpringEasing::criticallyDamped(double progress)
{
    return normalised(1.0, progress);
}

double SpringEasing::slightlyUnderdamped(double progress)
{
    return normalised(0.95, progress);
}

} // namespace velmorix::design
