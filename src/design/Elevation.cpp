#include "design/Elevation.h"

using namespace Qt::StringLiterals;

namespace velmorix::design {

ElevationStyle ElevationStyle::of(Elevation elevation)
{
    switch (elevation) {
    case Elevation::flat:
        return {};
    case Elevation::raised:
        return {u"shadow", 8, 2, true};
    case Elevation::floating:
        return {u"shadowStrong", 28, 14, true};
    }
    return {};
}

namespace Elevations {

QString name(Elevation elevation)
{
    switch (elevation) {
    case Elevation::flat:
        return u"flat"_s;
    case Elevation::raised:
        return u"raised"_s;
    case Elevation::floating:
        return u"floating"_s;
    }
    return u"flat"_s;
}

std::optional<Elevation> fromName(QStringView name)
{
    for (const Elevation elevation : {Elevation::flat, Elevation::raised, Elevation::floating}) {
        if (name == Elevations::name(elevation))
            return elevation;
    }
    return std::nullopt;
}

} // namespace Elevations

} // namespace velmorix::design
