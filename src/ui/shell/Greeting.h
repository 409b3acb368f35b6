#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

namespace velmorix::ui {

// The time-of-day greeting that titles an empty chat.
struct Greeting
{
    // By the hour of `moment` in `zone`: morning from 5, day from 12, evening from 18, night
    // from 23 to 4.
    static QString text(const QDateTime &moment, const QTimeZone &zone);
};

} // namespace velmorix::ui
