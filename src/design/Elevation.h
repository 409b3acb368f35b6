#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace velmorix::design {

// The three heights of a surface, in order (raw values 0, 1, 2).
enum class Elevation { flat, raised, floating };

// What an elevation draws: the shadow (a palette token, blur radius and downward offset in
// points; no token for none) and whether the glass look puts a backing behind the fill.
struct ElevationStyle
{
    QStringView shadowToken;
    qreal blurRadius = 0;
    qreal offsetY = 0;
    bool glassBacking = false;

    static ElevationStyle of(Elevation elevation);
};

namespace Elevations {

QString name(Elevation elevation);
// The case name ("flat", "raised", "floating"); nothing otherwise.
std::optional<Elevation> fromName(QStringView name);

} // namespace Elevations

} // namespace velmorix::design
