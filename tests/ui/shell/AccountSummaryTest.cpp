#include "ui/shell/AccountSummary.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

struct InitialsCase
{
    const char *name;
    const char16_t *accountName;
    const char16_t *expected;
};

class Initials : public ::testing::TestWithParam<InitialsCase>
{};

TEST_P(Initials, TakeTheFirstLettersOfTheFirstTwoWords)
{
    EXPECT_EQ(AccountSummary::initials(QString::fromUtf16(GetParam().accountName)),
              QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Initials,
    ::testing::Values(InitialsCase{"TwoWords", u"анна петрова", u"АП"},
                      InitialsCase{"ThreeWords", u"Анна Мария Петрова", u"АМ"},
                      InitialsCase{"OneWord", u"анна", u"А"},
                      InitialsCase{"ExtraSpaces", u"  анна   петрова  ", u"АП"},
                      InitialsCase{"NoBreakSpaceAndTab", u"анна\u00A0мария\tпетрова", u"АМ"},
                      InitialsCase{"Empty", u"", u""}, InitialsCase{"OnlySpaces", u"   ", u""},
                      // A letter outside the basic plane stays whole.
                      InitialsCase{"SurrogatePair", u"\U0001D49Clice bob", u"\U0001D49CB"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AccountSummary, HelpTextNamesTheOrganisationOnlyWhenThereIsOne)
{
    EXPECT_EQ((AccountSummary{u"Анна Петрова"_s, u"Велмо"_s}.helpText()),
              u"Анна Петрова · Велмо"_s);
    EXPECT_EQ((AccountSummary{u"Анна Петрова"_s, std::nullopt}.helpText()), u"Анна Петрова"_s);
}

} // namespace
} // namespace velmorix::ui
