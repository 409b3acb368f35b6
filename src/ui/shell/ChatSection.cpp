#include "ui/shell/ChatSection.h"

#include <array>
#include <chrono>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// The first moment of `date` in `zone`, as seconds since 1970.
double dayStart(QDate date, const QTimeZone &zone)
{
    return double(date.startOfDay(zone).toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

QString ChatSection::title(Kind kind)
{
    switch (kind) {
    case Kind::Pinned:
        return u"Закреплённые"_s;
    case Kind::Today:
        return u"Сегодня"_s;
    case Kind::Yesterday:
        return u"Вчера"_s;
    case Kind::Week:
        return u"На этой неделе"_s;
    case Kind::Earlier:
        return u"Раньше"_s;
    }
    return {};
}

QString ChatSection::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::Pinned:
        return u"pinned"_s;
    case Kind::Today:
        return u"today"_s;
    case Kind::Yesterday:
        return u"yesterday"_s;
    case Kind::Week:
        return u"week"_s;
    case Kind::Earlier:
        return u"earlier"_s;
    }
    return {};
}

std::vector<ChatSection> ChatSection::sections(const std::vector<ChatSummary> &chats,
                                               const QDateTime &now, const QTimeZone &zone)
{
    const QDate today = now.toTimeZone(zone).date();
    // Calendar steps, not multiples of 24 hours: a day may be 23 or 25 hours long.
    const double todayStart = dayStart(today, zone);
    const double yesterdayStart = dayStart(today.addDays(-1), zone);
    const double weekStart = dayStart(today.addDays(-6), zone);

    constexpr std::array kinds{Kind::Pinned, Kind::Today, Kind::Yesterday, Kind::Week,
                               Kind::Earlier};
    std::array<std::vector<ChatSummary>, kinds.size()> lists;
    for (const ChatSummary &chat : chats) {
        const double updated = chat.updatedAt.time_since_epoch().count();
        Kind kind = Kind::Earlier;
        if (chat.isPinned)
            kind = Kind::Pinned;
        else if (updated >= todayStart)
            kind = Kind::Today;
        else if (updated >= yesterdayStart)
            kind = Kind::Yesterday;
        else if (updated >= weekStart)
            kind = Kind::Week;
        lists.at(std::size_t(kind)).push_back(chat);
    }

    std::vector<ChatSection> result;
    for (const Kind kind : kinds) {
        auto &list = lists.at(std::size_t(kind));
        if (!list.empty())
            result.push_back({kind, std::move(list)});
    }
    return result;
}

QDateTime ChatSection::nextRegrouping(const QDateTime &now, const QTimeZone &zone)
{
    return now.toTimeZone(zone).date().addDays(1).startOfDay(zone);
}

} // namespace velmorix::ui
