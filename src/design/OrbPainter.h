#pragma once

#include "design/OrbOptions.h"

#include <vector>

namespace velmorix::design {

// One dot of an orb frame: centre (points from the square's top-left), depth (larger is
// nearer), radius, grey level (0 black, 1 white) and opacity.
struct OrbDot
{
    double x = 0;
    double y = 0;
    double z = 0;
    double r = 0;
    double white = 0;
    double alpha = 0;

    friend bool operator==(const OrbDot &, const OrbDot &) = default;
};

// One slice move of the solving painter: the slab low <= coordinate < high of an axis turns by
// angle (a quarter turn either way).
struct OrbMove
{
    int axis = 0;
    double low = 0;
    double high = 0;
    double angle = 0;

    bool turns(double coordinate) const { return low <= coordinate && coordinate < high; }

    friend bool operator==(const OrbMove &, const OrbMove &) = default;
};

struct OrbProgress
{
    std::vector<double> amounts;
    // The move turning now; -1 in the rest phase.
    int current = -1;
};

// The pure functions that compute one frame of the thinking orb for a size (points) and a time
// (painter units). Deterministic: what looks random comes from a fixed sine hash.
namespace OrbPainter {

std::vector<OrbDot> working(const OrbOptions &options, double size, double time);
std::vector<OrbDot> searching(const OrbOptions &options, double size, double time);
std::vector<OrbDot> solving(const OrbOptions &options, double size, double time);
std::vector<OrbDot> banded(const OrbOptions &options, double size, double time);

std::vector<OrbMove> moves(int count);
OrbProgress progress(int count, double time, double step, double pause);

// fract(sin(n * 12.9898 + s * 78.233) * 43758.5453)
double hash(double n, double seed);

} // namespace OrbPainter

} // namespace velmorix::design
