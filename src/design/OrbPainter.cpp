#include "design/OrbPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmorix::design::OrbPainter {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double cosTip = 0.955336489125606;
constexpr double sinTip = 0.29552020666133955;

int countOf(const std::optional<double> &value, double fallback)
{
    return int(value.value_or(fallback));
}

double sizeScale(const OrbOptions &options, double size)
{
    return std::pow(size / 300.0, options.rsPow.value_or(0.6));
}

int ringDots(double density, double latitude)
{
    return std::max(1, int(std::floor(density * std::abs(std::cos(latitude)) + 0.5)));
}

double ringLatitude(int ring, int rings)
{
    return pi * ring / rings - pi / 2;
}

struct Projected
{
    double x;
    double y;
    double z;
};

// Turn by rho about the vertical axis, then tip 0.3 rad towards the viewer.
Projected view(double c, double rho, double u, double v, double w)
{
    const double cr = std::cos(rho);
    const double sr = std::sin(rho);
    const double q = cr * v - sr * u;
    return {c + cr * u + sr * v, c - (w * cosTip - q * sinTip), w * sinTip + q * cosTip};
}

} // namespace

double hash(double n, double seed)
{
    const double value = std::sin(n * 12.9898 + seed * 78.233) * 43758.5453;
    return value - std::floor(value);
}

std::vector<OrbDot> working(const OrbOptions &options, double size, double time)
{
    const double rs = sizeScale(options, size);
    const double c = size / 2;
    const double rho = 0.12 * time;
    const int orbits = countOf(options.orbitN, 12);
    const int ghosts = countOf(options.ghostN, 40);
    const int particles = countOf(options.particles, 3);
    const double orbitScale = 0.82 * c;
    std::vector<OrbDot> dots;
    dots.reserve(std::size_t(std::max(0, orbits * (ghosts + particles))));
    for (int k = 0; k < orbits; ++k) {
        const double h1 = hash(k, 1.7);
        const double h2 = hash(k, 5.2);
        const double h3 = hash(k, 8.9);
        const double theta = std::acos(2 * h2 - 1);
        const double phi = 2 * pi * h1;
        const double nx = std::sin(phi) * std::sin(theta);
        const double ny = std::cos(phi) * std::sin(theta);
        const double nz = std::cos(theta);
        const double length = std::max(std::sqrt(nz * nz + ny * ny), 1e-6);
        const double ay = -nz / length;
        const double az = ny / length;
        const double bx = ny * az - nz * ay;
        const double by = -nx * az;
        const double bz = nx * ay;
        const double speed = (0.25 + 0.55 * h3) * (h3 > 0.5 ? 1 : -1);
        const double radius = orbitScale * (0.45 + 0.52 * h1);
        const auto at = [&](double alpha) {
            const double ca = std::cos(alpha);
            const double sa = std::sin(alpha);
            const double px = radius * (bx * sa);
            const double py = radius * (ay * ca + by * sa);
            const double pz = radius * (az * ca + bz * sa);
            const Projected p = view(c, rho, py, px, pz);
            return std::pair{p, (p.z / radius + 1) / 2};
        };
        for (int i = 0; i < ghosts; ++i) {
            const auto [p, d] = at(2 * pi * i / ghosts);
            dots.push_back({p.x, p.y, p.z, rs * options.ghostR.value_or(0.9), 0.72,
                            options.ghostA.value_or(0.5) * (0.4 + 0.6 * d)});
        }
        for (int i = 0; i < particles; ++i) {
            const auto [p, d] = at(6 * h2 + (speed * time + 2 * pi * i / particles));
            dots.push_back(
                {p.x, p.y, p.z,
                 rs * (options.partR.value_or(1.2) + options.partRDepth.value_or(1.6) * d),
                 0.3 - 0.22 * d, 1});
        }
    }
    return dots;
}

std::vector<OrbDot> searching(const OrbOptions &options, double size, double time)
{
    const double rs = sizeScale(options, size);
    const double c = size / 2;
    const double tilt = 0.4 + 0.06 * std::sin(0.35 * time);
    const double rho = 0.5 * time;
    const double sweep = (options.scanMul.value_or(1) * 1.2 + 0.5) * time;
    const int rings = countOf(options.latRings, 17);
    const double density = options.lonDensity.value_or(44);
    const double dim = options.dimBase.value_or(1);
    const double globe = 0.82 * c;
    const double ct = std::cos(tilt);
    const double st = std::sin(tilt);
    const double cr = std::cos(rho);
    const double sr = std::sin(rho);
    std::vector<OrbDot> dots;
    for (int i = 0; i <= rings; ++i) {
        const double lat = ringLatitude(i, rings);
        const int count = ringDots(density, lat);
        for (int j = 0; j < count; ++j) {
            const double psi = 2 * pi * j / count;
            const double u = std::cos(lat) * std::sin(psi);
            const double w0 = std::cos(lat) * std::cos(psi);
            const double w = cr * u - sr * w0;
            const double z = st * std::sin(lat) + ct * w;
            const double angle = rho + psi - sweep;
            const double delta = std::atan2(std::sin(angle), std::cos(angle));
            const double band = std::exp(-delta * delta / 0.18) * std::max(z, 0.0);
            const double d = (z + 1) / 2;
            dots.push_back({c + globe * (cr * w0 + sr * u),
                            c - globe * (ct * std::sin(lat) - st * w), z,
                            rs * (options.rBase.value_or(0.6) + options.rDepth.value_or(1.7) * d +
                                  options.rBoost.value_or(1) * band),
                            options.inkFar.value_or(0.62) - d * options.inkSpan.value_or(0.54),
                            dim + (1 - dim) * std::min(band, 1.0)});
        }
    }
    return dots;
}

std::vector<OrbMove> moves(int count)
{
    std::vector<OrbMove> list;
    list.reserve(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        const int axis = std::min(int(std::floor(3 * hash(i, 2.3))), 2);
        const double low = std::floor(4 * hash(i, 5.9)) * 0.5 - 1;
        const double angle = hash(i, 7.7) < 0.5 ? pi / 2 : -pi / 2;
        list.push_back({axis, low, low + 0.5, angle});
    }
    return list;
}

OrbProgress progress(int count, double time, double step, double pause)
{
    OrbProgress result{std::vector<double>(std::size_t(std::max(0, count)), 0.0), -1};
    const double span = 2 * count * step;
    const double cycle = span + pause;
    if (count <= 0 || !(cycle > 0) || !std::isfinite(time))
        return result;
    double a = std::fmod(time, cycle);
    // A time before the clock's origin is a point of the same periodic cycle.
    if (a < 0)
        a += cycle;
    if (a >= span)
        return result;
    // a < span, but the quotient may round up to the step count past the last one.
    const int f = std::min(int(std::floor(a / step)), 2 * count - 1);
    const double u = (a - f * step) / step / 0.7;
    const double e = u < 1 ? (1 - u) * (1 - u) * (1 - u) : 0;
    const int turning = f < count ? f : 2 * count - 1 - f;
    for (int k = 0; k < turning; ++k)
        result.amounts[std::size_t(k)] = 1;
    result.amounts[std::size_t(turning)] = f < count ? 1 - e : e;
    result.current = turning;
    return result;
}

std::vector<OrbDot> solving(const OrbOptions &options, double size, double time)
{
    const double rs = sizeScale(options, size);
    const double c = size / 2;
    const double tilt = 0.35 + 0.1 * std::sin(0.9 * time);
    const double rho = 0.55 * time;
    const int moveCount = countOf(options.moveCount, 14);
    const std::vector<OrbMove> slices = moves(moveCount);
    const OrbProgress state = progress(moveCount, time, 0.42, 1.2);
    const int rings = countOf(options.latRings, 15);
    const double density = options.lonDensity.value_or(40);
    const double globe = 0.82 * c;
    const double ct = std::cos(tilt);
    const double st = std::sin(tilt);
    const double cr = std::cos(rho);
    const double sr = std::sin(rho);
    std::vector<OrbDot> dots;
    for (int i = 0; i <= rings; ++i) {
        const double lat = ringLatitude(i, rings);
        const int count = ringDots(density, lat);
        for (int j = 0; j < count; ++j) {
            const double psi = 2 * pi * j / count;
            double h = std::cos(lat) * std::cos(psi);
            double k = std::sin(lat);
            double in = std::cos(lat) * std::sin(psi);
            bool active = false;
            for (std::size_t m = 0; m < slices.size(); ++m) {
                const double amount = state.amounts[m];
                if (!(amount > 0))
                    continue;
                const OrbMove &move = slices[m];
                const double q = move.axis == 0 ? h : move.axis == 1 ? k : in;
                if (!move.turns(q))
                    continue;
                const double beta = move.angle * amount;
                const double cb = std::cos(beta);
                const double sb = std::sin(beta);
                if (move.axis == 0) {
                    const double nk = k * cb - in * sb;
                    in = k * sb + in * cb;
                    k = nk;
                } else if (move.axis == 1) {
                    const double nh = h * cb + in * sb;
                    in = in * cb - h * sb;
                    h = nh;
                } else {
                    const double nh = h * cb - k * sb;
                    k = h * sb + k * cb;
                    h = nh;
                }
                if (int(m) == state.current)
                    active = true;
            }
            const double l = cr * in - sr * h;
            const double z = st * k + ct * l;
            const double d = (z + 1) / 2;
            const double base = options.rBase.value_or(0.6) + options.rDepth.value_or(1.7) * d;
            const double white = options.inkFar.value_or(0.62) - d * options.inkSpan.value_or(0.54);
            dots.push_back({c + globe * (sr * in + cr * h), c - globe * (ct * k - st * l), z,
                            active ? rs * (base + options.rActive.value_or(0.3)) : rs * base,
                            active ? white - 0.14 : white, 1});
        }
    }
    return dots;
}

std::vector<OrbDot> banded(const OrbOptions &options, double size, double time)
{
    const double rs = sizeScale(options, size);
    const double c = size / 2;
    const double spin = options.spin.value_or(1);
    const double rho = 0.1 * spin * time;
    const double shell = 0.78 * c;
    std::vector<OrbDot> dots;

    const int shellDots = countOf(options.ghostN, 150);
    for (int i = 0; i < shellDots; ++i) {
        const double m = 1 - 2 * (i + 0.5) / shellDots;
        const double s = std::sqrt(1 - m * m);
        const double alpha = i * 2.399963229728653;
        const Projected p =
            view(c, rho, shell * std::cos(alpha) * s, shell * std::sin(alpha) * s, shell * m);
        dots.push_back({p.x, p.y, p.z, 0.8 * rs, 0.78, 0.1 + 0.22 * (p.z / shell + 1) / 2});
    }

    const bool face = options.faceOn.value_or(false);
    const double tilt = face ? -0.3 : 0.55 + 0.3 * spin * std::sin(0.18 * time);
    const double turn = 0.24 * spin * time;
    const double wave = options.wobMul.value_or(1);
    const int segments = countOf(options.segs, 88);
    const int lanes =
        std::max(1, int(std::floor(options.lanes.value_or(5) * options.bandMul.value_or(1) + 0.5)));
    const double middle = (lanes - 1) / 2.0;
    const double cb = std::cos(turn);
    const double sb = std::sin(turn);
    const double cl = std::cos(tilt);
    const double sl = std::sin(tilt);
    const double e1[3] = {cb, sb, 0};
    const double e2[3] = {-sb * sl, cb * sl, cl};
    const double normal[3] = {-sb * cl, cb * cl, -sl};
    for (int i = 0; i < lanes; ++i) {
        const double edge = middle >= 1 ? std::abs(i - middle) / middle : std::abs(i - middle);
        const double offset = 0.075 * (i - middle);
        for (int j = 0; j < segments; ++j) {
            const double theta = 2 * pi * j / segments;
            const double g = wave * (0.07 * std::sin(1.1 * time + 5 * theta) +
                                     0.16 * std::sin(0.22 * i + 3 * theta - 1.7 * time));
            const double lift = offset + (face ? 0 : g);
            double q[3];
            for (int axis = 0; axis < 3; ++axis)
                q[axis] =
                    e1[axis] * std::cos(theta) + e2[axis] * std::sin(theta) + normal[axis] * lift;
            const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            const double length = face ? shell / (1 + 0.1955 * wave) * (1 + g) : shell;
            const Projected p =
                view(c, rho, q[0] / norm * length, q[1] / norm * length, q[2] / norm * length);
            const double d = (p.z / shell + 1) / 2;
            dots.push_back({p.x, p.y, p.z,
                            rs * (1 - 0.25 * edge) *
                                (options.rBase.value_or(1.1) + d * options.rDepth.value_or(1.7)),
                            0.52 - 0.44 * d + 0.18 * edge, 0.4 + 0.6 * d});
        }
    }
    return dots;
}

} // namespace velmorix::design::OrbPainter
