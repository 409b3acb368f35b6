#include "ui/shell/Greeting.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QString Greeting::text(const QDateTime &moment, const QTimeZone &zone)
{
    const int hour = moment.toTimeZone(zone).time().hour();
    if (hour >= 5 && hour <= 11)
        return u"Доброе утро"_s;
    if (hour >= 12 && hour <= 17)
        return u"Добрый день"_s;
    if (hour >= 18 && hour <= 22)
        return u"Добрый вечер"_s;
    return u"Доброй ночи"_s;
}

} // namespace velmorix::ui
