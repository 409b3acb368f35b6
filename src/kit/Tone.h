#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace velmorix::kit {

// The status tone of badges, dots and notices, in order.
enum class Tone { neutral, accent, success, warning, danger };

namespace Tones {

QString name(Tone tone);
// The case name ("neutral", "accent", …); nothing otherwise.
std::optional<Tone> fromName(QStringView name);

} // namespace Tones

} // namespace velmorix::kit
