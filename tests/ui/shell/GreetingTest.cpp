#include "ui/shell/Greeting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

struct GreetingCase
{
    int hour;
    int minute;
    const char16_t *expected;
};

class GreetingBounds : public ::testing::TestWithParam<GreetingCase>
{};

TEST_P(GreetingBounds, ChooseTheTextByTheHourInTheZone)
{
    const QTimeZone zone("Asia/Yekaterinburg");
    const QDateTime moment(QDate(2025, 6, 1), QTime(GetParam().hour, GetParam().minute), zone);
    EXPECT_EQ(Greeting::text(moment.toUTC(), zone), QString::fromUtf16(GetParam().expected))
        << GetParam().hour << ":" << GetParam().minute;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, GreetingBounds,
    ::testing::Values(GreetingCase{4, 59, u"Доброй ночи"}, GreetingCase{5, 0, u"Доброе утро"},
                      GreetingCase{11, 59, u"Доброе утро"}, GreetingCase{12, 0, u"Добрый день"},
                      GreetingCase{17, 59, u"Добрый день"}, GreetingCase{18, 0, u"Добрый вечер"},
                      GreetingCase{22, 59, u"Добрый вечер"}, GreetingCase{23, 0, u"Доброй ночи"},
                      GreetingCase{0, 0, u"Доброй ночи"}));

TEST(Greeting, OneInstantGreetsByEachZonesOwnHour)
{
    const QDateTime instant(QDate(2025, 6, 1), QTime(6, 0), Qt::UTC);
    EXPECT_EQ(Greeting::text(instant, QTimeZone("Europe/London")), u"Доброе утро"_s);
    EXPECT_EQ(Greeting::text(instant, QTimeZone("Asia/Vladivostok")), u"Добрый день"_s);
    EXPECT_EQ(Greeting::text(instant, QTimeZone("America/New_York")), u"Доброй ночи"_s);
}

} // namespace
} // namespace velmorix::ui
