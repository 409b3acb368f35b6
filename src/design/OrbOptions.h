#pragma once

#include "design/OrbState.h"

#include <optional>

namespace velmorix::design {

// The parameters of an orb painter; an absent field takes the painter's default. Counts are
// whole numbers held as double and truncated where used.
struct OrbOptions
{
    std::optional<double> latRings;
    std::optional<double> lonDensity;
    std::optional<double> lanes;
    std::optional<double> segs;
    std::optional<double> orbitN;
    std::optional<double> ghostN;
    std::optional<double> particles;
    std::optional<double> moveCount;
    std::optional<double> rBase;
    std::optional<double> rDepth;
    std::optional<double> rBoost;
    std::optional<double> rActive;
    std::optional<double> ghostR;
    std::optional<double> ghostA;
    std::optional<double> partR;
    std::optional<double> partRDepth;
    std::optional<double> inkFar;
    std::optional<double> inkSpan;
    std::optional<double> rsPow;
    std::optional<double> rMin;
    std::optional<bool> faceOn;
    std::optional<double> spin;
    std::optional<double> bandMul;
    std::optional<double> wobMul;
    std::optional<double> scanMul;
    std::optional<double> dimBase;

    friend bool operator==(const OrbOptions &, const OrbOptions &) = default;

    // Fewer dots: latitude and longitude (and lanes and segments) by the root of k, orbits and
    // faint dots by k; unchanged when k is 1.
    OrbOptions scaledCounts(double k) const;
    // Larger dots: every base radius times s; unchanged when s is 1.
    OrbOptions scaledRadii(double s) const;
};

// The options of a state and size together with the tempo that turns seconds into painter time.
struct OrbPreset
{
    double tempo = 1;
    OrbOptions options;

    static OrbPreset of(OrbState state, OrbSize size);
};

} // namespace velmorix::design
