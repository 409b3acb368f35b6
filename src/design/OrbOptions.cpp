#include "design/OrbOptions.h"

#include <algorithm>
#include <cmath>

namespace velmorix::design {

namespace {

void thinPair(std::optional<double> &first, std::optional<double> &second, double factor)
{
    if (!first || !second)
        return;
    first = std::max(2.0, std::floor(*first * factor + 0.5));
    second = std::max(2.0, std::floor(*second * factor + 0.5));
}

void thinCount(std::optional<double> &count, double factor)
{
    if (!count || *count == 0)
        return;
    count = std::max(1.0, std::floor(*count * factor + 0.5));
}

void scale(std::optional<double> &radius, double factor)
{
    if (radius)
        radius = *radius * factor;
}

struct Scaling
{
    double counts;
    double radii;
    double tempo;
};

Scaling scalingOf(OrbState state, OrbSize size)
{
    const bool small = size == OrbSize::inlineSize;
    switch (state) {
    case OrbState::working:
        return small ? Scaling{0.238, 2.4, 3.9} : Scaling{1, 1, 1.885};
    case OrbState::searching:
        return small ? Scaling{0.105, 1.75, 2.665} : Scaling{0.42, 1.15, 2.015};
    case OrbState::solving:
        return small ? Scaling{0.088, 1.9, 1.95} : Scaling{0.35, 1.05, 1.82};
    case OrbState::composing:
        return small ? Scaling{0.051, 1.073, 3.12} : Scaling{0.25, 0.85, 2.34};
    case OrbState::breathing:
        return small ? Scaling{0.028, 1.622, 3.78} : Scaling{0.25, 0.956, 3.24};
    }
    return {1, 1, 1};
}

OrbOptions baseOptions(OrbState state)
{
    OrbOptions options;
    options.rsPow = 0.6;
    options.rMin = 0.3;
    options.faceOn = false;
    switch (state) {
    case OrbState::working:
        options.orbitN = 12;
        options.ghostN = 40;
        options.particles = 3;
        options.ghostR = 0.9;
        options.ghostA = 0.5;
        options.partR = 1.2;
        options.partRDepth = 1.6;
        break;
    case OrbState::searching:
        options.latRings = 17;
        options.lonDensity = 44;
        options.rBase = 0.6;
        options.rDepth = 1.7;
        options.rBoost = 1;
        options.inkFar = 0.62;
        options.inkSpan = 0.54;
        break;
    case OrbState::solving:
        options.latRings = 15;
        options.lonDensity = 40;
        options.moveCount = 14;
        options.rBase = 0.6;
        options.rDepth = 1.7;
        options.rActive = 0.3;
        options.inkFar = 0.62;
        options.inkSpan = 0.54;
        break;
    case OrbState::composing:
    case OrbState::breathing:
        options.lanes = 5;
        options.segs = 88;
        options.ghostN = state == OrbState::composing ? 150 : 0;
        options.rBase = 1.1;
        options.rDepth = 1.7;
        options.faceOn = state == OrbState::breathing;
        break;
    }
    return options;
}

} // namespace

OrbOptions OrbOptions::scaledCounts(double k) const
{
    OrbOptions scaled = *this;
    if (k == 1)
        return scaled;
    const double root = std::sqrt(k);
    thinPair(scaled.latRings, scaled.lonDensity, root);
    thinPair(scaled.lanes, scaled.segs, root);
    thinCount(scaled.orbitN, k);
    thinCount(scaled.ghostN, k);
    return scaled;
}

OrbOptions OrbOptions::scaledRadii(double s) const
{
    OrbOptions scaled = *this;
    if (s == 1)
        return scaled;
    scale(scaled.rBase, s);
    scale(scaled.rDepth, s);
    scale(scaled.rActive, s);
    scale(scaled.ghostR, s);
    scale(scaled.partR, s);
    scale(scaled.partRDepth, s);
    return scaled;
}

OrbPreset OrbPreset::of(OrbState state, OrbSize size)
{
    const Scaling scaling = scalingOf(state, size);
    OrbOptions options = baseOptions(state).scaledCounts(scaling.counts).scaledRadii(scaling.radii);
    const bool small = size == OrbSize::inlineSize;
    switch (state) {
    case OrbState::searching:
        options.scanMul = small ? 4.335 : 4.08;
        options.dimBase = 0.45;
        break;
    case OrbState::composing:
        options.spin = 0;
        options.bandMul = small ? 4.94 : 3.9;
        options.wobMul = 1;
        break;
    case OrbState::breathing:
        options.spin = 0;
        options.bandMul = small ? 3.968 : 3.627;
        options.wobMul = small ? 0.565 : 0.368;
        break;
    case OrbState::working:
    case OrbState::solving:
        break;
    }
    return OrbPreset{scaling.tempo, options};
}

} // namespace velmorix::design
