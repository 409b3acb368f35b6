#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace velmorix::design {

// What kind of work the thinking orb shows; the raw value is the case name.
enum class OrbState { working, searching, solving, composing, breathing };

// The orb's side in points: 20 for a line of text, 64 standing on its own.
enum class OrbSize { inlineSize = 20, block = 64 };

namespace OrbStates {

QList<OrbState> allCases();
QString rawValue(OrbState state);
std::optional<OrbState> fromRawValue(QStringView text);

} // namespace OrbStates

namespace OrbSizes {

QList<OrbSize> allCases();
// "inline" or "block".
QString name(OrbSize size);
std::optional<OrbSize> fromName(QStringView name);
std::optional<OrbSize> fromRawValue(int points);

} // namespace OrbSizes

} // namespace velmorix::design
