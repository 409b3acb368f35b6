#include "local/rules/CommandWords.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

TEST(CommandWordsTest, SplitsLikeAShell)
{
    struct Case
    {
        QString text;
        std::optional<QStringList> words;
    };
    const Case cases[] = {
        {u"echo 'a b' c"_s, QStringList{u"echo"_s, u"a b"_s, u"c"_s}},
        {u"echo ''"_s, QStringList{u"echo"_s, u""_s}},
        {u"git   status"_s, QStringList{u"git"_s, u"status"_s}},
        {u""_s, QStringList{}},
        {u"   "_s, QStringList{}},
        {u"echo 'unterminated"_s, std::nullopt},
        {u"a\\ b"_s, QStringList{u"a b"_s}},
        {u"echo \\"_s, QStringList{u"echo"_s, u""_s}},
        {u"\"\\$x \\n\""_s, QStringList{u"$x \\n"_s}},
        {u"'a\\b'"_s, QStringList{u"a\\b"_s}},
        {u"echo \"it's\""_s, QStringList{u"echo"_s, u"it's"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandWords(c.text), c.words) << c.text.toStdString();
}

TEST(CommandWordsTest, PlainCommandsHaveNoOperatorControlOrOpenQuote)
{
    const std::pair<QString, bool> cases[] = {
        {u"git status"_s, true}, {u"ls | wc"_s, false}, {u"echo $HOME"_s, false},
        {u"cat < f"_s, false},   {u"a && b"_s, false},  {u"a\tb"_s, false},
        {u"echo 'x"_s, false},   {u"rm {a,b}"_s, true}, {u""_s, true},
        {u"a\u2028b"_s, false},
    };
    for (const auto &[text, plain] : cases)
        EXPECT_EQ(isPlainCommand(text), plain) << text.toStdString();
}

TEST(CommandWordsTest, SegmentsLoseTheirLeadingAssignments)
{
    const std::pair<QString, std::optional<QStringList>> cases[] = {
        {u"FOO=1 BAR=2 make test"_s, QStringList{u"make"_s, u"test"_s}},
        {u"FOO=1"_s, std::nullopt},
        {u"=x make"_s, QStringList{u"=x"_s, u"make"_s}},
        {u"1A=2 make"_s, QStringList{u"1A=2"_s, u"make"_s}},
        {u"X=1 'open"_s, QStringList{u"'open"_s}},
    };
    for (const auto &[text, words] : cases)
        EXPECT_EQ(segmentWords(text), words) << text.toStdString();
}

TEST(CommandWordsTest, LinesAreCutAtSeparatorsAndControlCharacters)
{
    const std::vector<QStringList> expected{
        {u"cd"_s, u"app"_s}, {u"git"_s, u"push"_s}, {u"echo"_s, u"x"_s}, {u"ls"_s}};
    EXPECT_EQ(commandSegments(u"cd app && git push; { echo x; }\nls"_s), expected);
}

} // namespace
} // namespace velmorix::local
