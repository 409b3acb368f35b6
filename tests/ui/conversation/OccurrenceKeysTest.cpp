#include "ui/conversation/OccurrenceKeys.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

TEST(OccurrenceKeysTest, RepeatsGetNumberedKeysThatNoOtherIdHolds)
{
    struct Case
    {
        QStringList ids;
        QStringList keys;
    };
    const Case cases[] = {
        {{}, {}},
        {{u"a"_s, u"b"_s}, {u"a"_s, u"b"_s}},
        {{u"a"_s, u"b"_s, u"a"_s, u"a"_s}, {u"a"_s, u"b"_s, u"a#1"_s, u"a#2"_s}},
        // A repeat's key never takes an id that the list holds, before or after it.
        {{u"a"_s, u"a#1"_s, u"a"_s}, {u"a"_s, u"a#1"_s, u"a#2"_s}},
        {{u"a"_s, u"a"_s, u"a#1"_s}, {u"a"_s, u"a#2"_s, u"a#1"_s}},
        {{u"a"_s, u"a"_s, u"a#1"_s, u"a#1"_s}, {u"a"_s, u"a#2"_s, u"a#1"_s, u"a#1#1"_s}},
        {{u""_s, u""_s}, {u""_s, u"#1"_s}},
    };
    for (const Case &row : cases) {
        const QStringList keys = keyedByOccurrence(row.ids);
        EXPECT_EQ(keys, row.keys) << row.ids.join(u',').toStdString();
        EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size())
            << row.ids.join(u',').toStdString();
    }
}

} // namespace
} // namespace velmorix::ui
