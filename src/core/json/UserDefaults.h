#pragma once

#include <QtCore/QStringView>

namespace velmorix::UserDefaults {

// Every suite of the program's user defaults is a QSettings file of this organisation, under
// $XDG_CONFIG_HOME/Velmorix.
inline constexpr QStringView organization = u"Velmorix";
// The suite of the standard user defaults, which every store without a suite name of its own
// shares.
inline constexpr QStringView standardSuiteName = u"ru.velmorix.mac";

} // namespace velmorix::UserDefaults
