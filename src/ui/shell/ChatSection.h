#pragma once

#include "ui/conversation/ChatSummary.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <vector>

namespace velmorix::ui {

// One date group of the sidebar's chats.
struct ChatSection
{
    // In the order the groups are listed.
    enum class Kind { Pinned, Today, Yesterday, Week, Earlier };

    Kind kind = Kind::Today;
    // In the order they were given.
    std::vector<ChatSummary> chats;

    friend bool operator==(const ChatSection &, const ChatSection &) = default;

    // The group's heading.
    static QString title(Kind kind);
    // "pinned", "today", "yesterday", "week" or "earlier".
    static QString rawValue(Kind kind);

    // The chats in date groups by the days of `zone` around `now`: pinned chats first whatever
    // their date, then today (a date after now included), yesterday, the five days before
    // yesterday, and earlier. Days start where the zone's calendar day starts, which is not
    // always midnight. Only groups with chats are returned; nothing is sorted.
    static std::vector<ChatSection> sections(const std::vector<ChatSummary> &chats,
                                             const QDateTime &now, const QTimeZone &zone);

    // When the groups of `now` next change by the clock alone: the start of the next day.
    static QDateTime nextRegrouping(const QDateTime &now, const QTimeZone &zone);
};

} // namespace velmorix::ui
