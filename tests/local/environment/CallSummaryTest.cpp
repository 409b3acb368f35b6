#include "local/environment/CallSummary.h"

#include "core/json/JSONValue.h"
#include "local/environment/ScreenActions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

TEST(CallSummaryTest, LabelsTakeTheActionsOwnMemberOrAFixedText)
{
    struct Row
    {
        QString action;
        JSONValue arguments;
        QString summary;
    };
    const QList<Row> rows{
        {u"exec"_s, JSONValue::object({{u"cmd", u"make test"}}), u"make test"_s},
        {u"write_file"_s, JSONValue::object({{u"path", u"a/b.txt"}}), u"a/b.txt"_s},
        {u"diff"_s, JSONValue::object({{u"base", u"main"}}), u"main"_s},
        {u"read_file"_s, JSONValue::object({{u"path", 4}}), QString()},
        {u"usage"_s, JSONValue::object({{u"path", u"x"}}), QString()},
        {u"screen_describe"_s, JSONValue::object({}), u"описание окна"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(callSummary::summary(row.action, row.arguments), row.summary)
            << row.action.toStdString();
}

TEST(CallSummaryTest, LongLabelsAreCutAtThreeHundredCharacters)
{
    const QString exact(300, u'x');
    EXPECT_EQ(callSummary::summary(u"exec"_s, JSONValue::object({{u"cmd", exact}})), exact);
    EXPECT_EQ(callSummary::summary(u"exec"_s, JSONValue::object({{u"cmd", QString(exact + u'y')}})),
              exact + u'…');
    // Characters outside the basic plane count once and are never split.
    QString faces;
    for (int i = 0; i < 301; ++i)
        faces += QString::fromUcs4(U"😀", 1);
    const QString cut = callSummary::summary(u"exec"_s, JSONValue::object({{u"cmd", faces}}));
    EXPECT_EQ(cut, faces.first(600) + u'…');
}

TEST(CallSummaryTest, ExitDetailTellsHowACommandEnded)
{
    struct Row
    {
        JSONValue result;
        std::optional<QString> detail;
    };
    const QList<Row> rows{
        {JSONValue::object({{u"exit_code", 0}}), std::nullopt},
        {JSONValue::object({{u"exit_code", 2}}), u"код выхода 2"_s},
        {JSONValue::object({{u"exit_code", 143}, {u"timed_out", true}}),
         u"остановлена по таймауту"_s},
        {JSONValue::object({{u"exit_code", u"2"}}), std::nullopt},
        {JSONValue::object({}), std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(callSummary::exitDetail(row.result), row.detail)
            << row.result.encode().toStdString();
}

TEST(CallSummaryTest, ScreenActionsAreTheCaseSensitivePrefix)
{
    EXPECT_TRUE(ScreenActions::isScreenAction(u"screen_"_s));
    EXPECT_TRUE(ScreenActions::isScreenAction(u"screen_keys"_s));
    EXPECT_FALSE(ScreenActions::isScreenAction(u"screen"_s));
    EXPECT_FALSE(ScreenActions::isScreenAction(u"Screen_keys"_s));
}

} // namespace
} // namespace velmorix::local
