#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix::local {

// Dates are stored as seconds since 1970 with their fraction.
JSONValue storedDate(const QDateTime &date);
std::optional<QDateTime> dateFromStored(const JSONValue &value);

// The array's elements when every one is a string; none otherwise.
std::optional<QStringList> strictStringArray(const JSONValue &value);

} // namespace velmorix::local
