#include "design/ThemeMotion.h"

#include "design/SpringEasing.h"

namespace velmorix::design {

namespace {

constexpr SpringEasing quick{0.18, 1.0};
constexpr SpringEasing standard{0.28, 1.0};
constexpr SpringEasing gentle{0.45, 0.95};

} // namespace

int ThemeMotion::quickDuration() const
{
    return quick.durationMs();
}

QEasingCurve ThemeMotion::quickEasing() const
{
    return quick.curve();
}

int ThemeMotion::standardDuration() const
{
    return standard.durationMs();
}

QEasingCurve ThemeMotion::standardEasing() const
{
    return standard.curve();
}

int ThemeMotion::gentleDuration() const
{
    return gentle.durationMs();
}

QEasingCurve ThemeMotion::gentleEasing() const
{
    return gentle.curve();
}

} // namespace velmorix::design
