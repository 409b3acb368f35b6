#pragma once

#include <QtCore/QEasingCurve>

namespace velmorix::design {

// A spring animation as a Qt Quick animation: the step response of a damped spring with the
// given response (its undamped period, seconds) and damping fraction, run for the time the
// spring takes to settle (1.5 response periods, within 0.1 %), and scaled to end exactly at 1.
struct SpringEasing
{
    double response = 0.28;
    double dampingFraction = 1.0;

    int durationMs() const;
    QEasingCurve curve() const;

    // The normalised response at progress p in [0, 1] (what curve() evaluates).
    static double criticallyDamped(double progress);
    // Damping fraction 0.95, the only underdamped spring of the theme.
    static double slightlyUnderdamped(double progress);
};

} // namespace velmorix::design
