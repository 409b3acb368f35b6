#include "local/support/IgnoreRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

struct HidesCase
{
    QString rules;
    QString path;
    bool isDirectory;
    bool hidden;
};

TEST(IgnoreRulesTest, DecidesWhatIsHidden)
{
    const QString decomposed = u"caf"_s + QChar(u'e') + QChar(0x0301);
    const QString composed = u"caf"_s + QChar(0x00E9);
    const HidesCase cases[] = {
        {u""_s, u"a"_s, false, false},
        {u"# only a comment\n\n"_s, u"a"_s, false, false},
        {u"build/"_s, u"build"_s, true, true},
        {u"build/"_s, u"build"_s, false, false},
        {u"build/"_s, u"build/x"_s, false, true},
        {u"build/"_s, u"a/build/x"_s, false, true},
        {u"foo"_s, u"foo"_s, false, true},
        {u"foo"_s, u"a/foo"_s, false, true},
        {u"foo"_s, u"a/foo/b"_s, false, true},
        {u"/foo"_s, u"foo/b"_s, false, true},
        {u"/foo"_s, u"a/foo"_s, false, false},
        {u"**/foo"_s, u"a/foo"_s, false, true},
        {u"a/**"_s, u"a/b/c"_s, false, true},
        {u"a/**"_s, u"a"_s, true, false},
        {u"*.log\n!keep.log"_s, u"x/keep.log"_s, false, false},
        {u"*.log\n!keep.log"_s, u"x/a.log"_s, false, true},
        {u"logs\n!logs/keep.txt"_s, u"logs/keep.txt"_s, false, true},
        {u"README.md"_s, u"readme.MD"_s, false, true},
        {composed, decomposed, false, true},
        {decomposed, composed, false, true},
        {u"\\#notes"_s, u"#notes"_s, false, true},
        {u"#notes"_s, u"#notes"_s, false, false},
        {u"\\!x"_s, u"!x"_s, false, true},
        {u"foo  \t"_s, u"foo"_s, false, true},
        {u"  foo"_s, u"foo"_s, false, false},
        {u"  foo"_s, u"  foo"_s, false, true},
        {u"a?c"_s, u"abc"_s, false, true},
        {u"a?c"_s, u"ac"_s, false, false},
        {u"a?c"_s, u"abbc"_s, false, false},
        {u"a*"_s, u"a"_s, false, true},
        {u"*"_s, u"deep/path/x"_s, false, true},
        {u"a/**/**/b"_s, u"a/x/y/b"_s, false, true},
        {u"a*b*c"_s, u"aXbYbZc"_s, false, true},
        {u"a*b*c"_s, u"aXbYbZ"_s, false, false},
        // Every Unicode line break ends a line.
        {u"one\u000Btwo"_s, u"two"_s, false, true},
        {u"one\u2028two"_s, u"two"_s, false, true},
        {u"one\u0085two"_s, u"two"_s, false, true},
    };
    for (const HidesCase &c : cases) {
        EXPECT_EQ(IgnoreRules::parse(c.rules).hides(c.path, c.isDirectory), c.hidden)
            << c.rules.toStdString() << " / " << c.path.toStdString();
    }
}

TEST(IgnoreRulesTest, LinesThatNameNothingGiveNoPattern)
{
    for (const QString &line : {u""_s, u"   "_s, u"#x"_s, u"!"_s, u"/"_s, u"!//"_s})
        EXPECT_FALSE(IgnoreRules::parseLine(line)) << line.toStdString();
}

TEST(IgnoreRulesTest, RepeatedStarsCollapse)
{
    EXPECT_EQ(IgnoreRules::parse(u"**/x"_s), IgnoreRules::parse(u"x"_s));
    EXPECT_EQ(IgnoreRules::parse(u"a/**/**/b"_s), IgnoreRules::parse(u"a/**/b"_s));
    EXPECT_EQ(IgnoreRules::parse(u"a**b"_s), IgnoreRules::parse(u"a*b"_s));
}

} // namespace
} // namespace velmorix::local
