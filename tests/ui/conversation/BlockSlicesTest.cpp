#include "ui/conversation/BlockSlices.h"

#include "tests/ui/conversation/PaneFixtures.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui::testing {
namespace {

Row slice(const QString &message, const QString &name, Row::Kind kind, const QString &text,
          bool above, bool below)
{
    Row row = blockRow(message, name, kind, text);
    row.continuesAbove = above;
    row.continuesBelow = below;
    return row;
}

// A block cut into slices copies whole from any of them; the block's neighbours, even slices of
// another cut block right below, are not part of it.
TEST(BlockSlicesTest, TheWholeBlockFromAnySlice)
{
    ConversationRowList list;
    list.assign({
        slice(u"a"_s, u"c0"_s, Row::Kind::Code, u"one\ntwo"_s, false, true),
        slice(u"a"_s, u"c1"_s, Row::Kind::Code, u"three"_s, true, true),
        slice(u"a"_s, u"c2"_s, Row::Kind::Code, u""_s, true, false),
        slice(u"a"_s, u"d0"_s, Row::Kind::Code, u"other"_s, false, true),
        slice(u"a"_s, u"d1"_s, Row::Kind::Code, u"block"_s, true, false),
        slice(u"b"_s, u"c0"_s, Row::Kind::Code, u"alone"_s, false, false),
    });
    BlockSlices slices;
    slices.setRows(&list);

    for (int row : {0, 1, 2})
        EXPECT_EQ(slices.blockText(row), u"one\ntwo\nthree\n"_s) << row;
    EXPECT_EQ(slices.blockText(4), u"other\nblock"_s);
    EXPECT_EQ(slices.blockText(5), u"alone"_s);
    EXPECT_EQ(slices.blockText(6), QString());
}

// The columns of a cut table line up: every slice gets the widths of the widest cells of the
// whole table, a long cell capped at the most a cell may take.
TEST(BlockSlicesTest, ColumnsOfACutTableLineUp)
{
    Row first = slice(u"a"_s, u"t0"_s, Row::Kind::Table, {}, false, true);
    first.table =
        chat::MarkdownTable{.header = {u"Имя"_s, u"Описание"_s}, .rows = {{u"a"_s, u"короткое"_s}}};
    Row second = slice(u"a"_s, u"t1"_s, Row::Kind::Table, {}, true, false);
    second.table = chat::MarkdownTable{.rows = {{u"очень длинное имя"_s, QString(200, u'ж')}}};
    ConversationRowList list;
    list.assign({first, second});
    BlockSlices slices;
    slices.setRows(&list);

    QFont font(u"Inter"_s);
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    const QVariantList fromFirst = slices.tableColumnWidths(0, font, font, 360, 16);
    EXPECT_EQ(fromFirst, slices.tableColumnWidths(1, font, font, 360, 16));
    ASSERT_EQ(fromFirst.size(), 2);
    EXPECT_EQ(fromFirst[0].toReal(),
              std::ceil(metrics.horizontalAdvance(u"очень длинное имя"_s)) + 32);
    EXPECT_EQ(fromFirst[1].toReal(), 360 + 32);
}

} // namespace
} // namespace velmorix::ui::testing
