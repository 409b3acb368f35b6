#include "ui/shell/ChatSection.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using Kind = ChatSection::Kind;

chat::Instant instantOf(const QDateTime &moment)
{
    return chat::Instant(std::chrono::duration<double>(double(moment.toMSecsSinceEpoch()) / 1000));
}

ChatSummary chatAt(const QString &id, const QDateTime &updated, bool pinned = false)
{
    return ChatSummary{.id = id, .title = id, .updatedAt = instantOf(updated), .isPinned = pinned};
}

// Each chat's group, by id, in the order of the result.
std::vector<std::pair<Kind, QStringList>> groups(const std::vector<ChatSection> &sections)
{
    std::vector<std::pair<Kind, QStringList>> result;
    for (const ChatSection &section : sections) {
        QStringList ids;
        for (const ChatSummary &chat : section.chats)
            ids.append(chat.id);
        result.emplace_back(section.kind, ids);
    }
    return result;
}

struct DayCase
{
    const char *name;
    // Local time in the zone, relative to now = 2025-03-12 15:00.
    QDateTime updated;
    bool pinned;
    Kind expected;
};

const QTimeZone moscow("Europe/Moscow");

QDateTime local(int y, int m, int d, int h, int min = 0, int s = 0, int ms = 0,
                const QTimeZone &zone = moscow)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), zone);
}

class DayEdges : public ::testing::TestWithParam<DayCase>
{};

TEST_P(DayEdges, PutsTheChatInItsGroup)
{
    const QDateTime now = local(2025, 3, 12, 15);
    const auto sections =
        ChatSection::sections({chatAt(u"c"_s, GetParam().updated, GetParam().pinned)}, now, moscow);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections.front().kind, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DayEdges,
    ::testing::Values(
        DayCase{"StartOfToday", local(2025, 3, 12, 0), false, Kind::Today},
        DayCase{"JustBeforeToday", local(2025, 3, 11, 23, 59, 59, 999), false, Kind::Yesterday},
        DayCase{"AfterNow", local(2025, 3, 13, 9), false, Kind::Today},
        DayCase{"StartOfYesterday", local(2025, 3, 11, 0), false, Kind::Yesterday},
        DayCase{"JustBeforeYesterday", local(2025, 3, 10, 23, 59, 59, 999), false, Kind::Week},
        DayCase{"StartOfWeekWindow", local(2025, 3, 6, 0), false, Kind::Week},
        DayCase{"JustBeforeWeekWindow", local(2025, 3, 5, 23, 59, 59, 999), false, Kind::Earlier},
        DayCase{"PinnedMonthAgo", local(2025, 2, 10, 12), true, Kind::Pinned},
        DayCase{"PinnedToday", local(2025, 3, 12, 14), true, Kind::Pinned}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChatSections, KeepTheGivenOrderInsideGroupsAndTheFixedOrderOfGroups)
{
    const QDateTime now = local(2025, 3, 12, 15);
    const auto sections = ChatSection::sections(
        {chatAt(u"old"_s, local(2025, 1, 1, 9)), chatAt(u"noon"_s, local(2025, 3, 12, 12)),
         chatAt(u"pin"_s, local(2024, 1, 1, 9), true), chatAt(u"morning"_s, local(2025, 3, 12, 8)),
         chatAt(u"late"_s, local(2025, 3, 12, 14)), chatAt(u"tue"_s, local(2025, 3, 11, 20))},
        now, moscow);
    const std::vector<std::pair<Kind, QStringList>> expected{
        {Kind::Pinned, {u"pin"_s}},
        {Kind::Today, {u"noon"_s, u"morning"_s, u"late"_s}},
        {Kind::Yesterday, {u"tue"_s}},
        {Kind::Earlier, {u"old"_s}}};
    EXPECT_EQ(groups(sections), expected);
}

TEST(ChatSections, NoChatsGiveNoGroupsAndOnlyPinnedOneGroup)
{
    const QDateTime now = local(2025, 3, 12, 15);
    EXPECT_TRUE(ChatSection::sections({}, now, moscow).empty());
    const auto pinned = ChatSection::sections(
        {chatAt(u"a"_s, local(2025, 3, 12, 9), true), chatAt(u"b"_s, local(2020, 1, 1, 9), true)},
        now, moscow);
    EXPECT_EQ(groups(pinned),
              (std::vector<std::pair<Kind, QStringList>>{{Kind::Pinned, {u"a"_s, u"b"_s}}}));
}

// In São Paulo the clocks went from 00:00 to 01:00 on 2018-11-04: that day starts at 01:00 and
// has 23 hours. Yesterday is a calendar step back, not 24 hours.
TEST(ChatSections, FollowTheCalendarOverADayWithoutAMidnight)
{
    const QTimeZone saoPaulo("America/Sao_Paulo");
    ASSERT_TRUE(saoPaulo.isValid());
    const auto at = [&](int d, int h, int min = 0) {
        return local(2018, 11, d, h, min, 0, 0, saoPaulo);
    };

    // On the day itself: its start is 01:00, and 23:30 the evening before is yesterday.
    const auto sameDay = ChatSection::sections(
        {chatAt(u"start"_s, at(4, 1)), chatAt(u"eve"_s, at(3, 23, 30))}, at(4, 12), saoPaulo);
    EXPECT_EQ(groups(sameDay), (std::vector<std::pair<Kind, QStringList>>{
                                   {Kind::Today, {u"start"_s}}, {Kind::Yesterday, {u"eve"_s}}}));

    // The day after: yesterday began at 01:00 on the 4th; 24 hours before today's midnight would
    // wrongly take in 23:30 on the 3rd.
    const auto nextDay = ChatSection::sections(
        {chatAt(u"yesterday"_s, at(4, 1)), chatAt(u"before"_s, at(3, 23, 30))}, at(5, 12),
        saoPaulo);
    EXPECT_EQ(groups(nextDay),
              (std::vector<std::pair<Kind, QStringList>>{{Kind::Yesterday, {u"yesterday"_s}},
                                                         {Kind::Week, {u"before"_s}}}));

    // The groups change next when that day starts, at 01:00.
    EXPECT_EQ(ChatSection::nextRegrouping(at(3, 12), saoPaulo), at(4, 1));
}

TEST(ChatSections, HeadingsAreTheGroupsOwnTexts)
{
    EXPECT_EQ(ChatSection::title(Kind::Pinned), u"Закреплённые"_s);
    EXPECT_EQ(ChatSection::title(Kind::Today), u"Сегодня"_s);
    EXPECT_EQ(ChatSection::title(Kind::Yesterday), u"Вчера"_s);
    EXPECT_EQ(ChatSection::title(Kind::Week), u"На этой неделе"_s);
    EXPECT_EQ(ChatSection::title(Kind::Earlier), u"Раньше"_s);
}

} // namespace
} // namespace velmorix::ui
