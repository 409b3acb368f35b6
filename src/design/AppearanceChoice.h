#pragma once

#include "core/json/UserDefaults.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

class QSettings;

namespace velmorix::design {

// How the user wants the program to look. The raw value is the text stored under
// "appearance.theme"; the cases are listed in the order a picker shows them.
enum class AppearanceChoice { system, light, dark, glass };

namespace AppearanceChoices {

inline constexpr QStringView storageKey = u"appearance.theme";
inline constexpr QStringView standardSuiteName = UserDefaults::standardSuiteName;

QList<AppearanceChoice> allCases();
QString rawValue(AppearanceChoice choice);
// Exactly one of the four raw values, compared case-sensitively; nothing otherwise.
std::optional<AppearanceChoice> fromRawValue(QStringView text);
QString title(AppearanceChoice choice);
bool isGlass(AppearanceChoice choice);
// The appearance the choice imposes: dark for dark and glass, light for light, none for system
// (follow the desktop).
std::optional<bool> imposesDark(AppearanceChoice choice);

// The stored choice: a missing key, a value that is not text, or text that is not exactly a raw
// value gives system.
AppearanceChoice stored(const QSettings &settings);
bool storedIsGlass(const QSettings &settings);
void store(QSettings &settings, AppearanceChoice choice);

} // namespace AppearanceChoices

} // namespace velmorix::design
