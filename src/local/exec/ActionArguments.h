#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <cstdint>
#include <optional>

namespace velmorix::local {

// Readers of one member of an action call's arguments. Absent and JSON null read alike; a member
// of the wrong type fails with ActionError unsupported and the member's name in the text.
namespace ActionArguments {

QString requiredString(const JSONValue &arguments, const QString &name);
std::optional<QString> optionalString(const JSONValue &arguments, const QString &name);
// Whole numbers of magnitude below 2^53 only: fractions, strings and larger numbers fail.
std::optional<std::int64_t> optionalInteger(const JSONValue &arguments, const QString &name);

} // namespace ActionArguments

} // namespace velmorix::local
