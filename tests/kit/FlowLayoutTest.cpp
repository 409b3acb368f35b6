#include "kit/FlowLayout.h"

#include "tests/kit/KitHarness.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::kit {
namespace {

using Row = FlowLayout::Row;

QList<QSizeF> widths(std::initializer_list<qreal> list, qreal height = 20)
{
    QList<QSizeF> sizes;
    for (const qreal width : list)
        sizes.append(QSizeF(width, height));
    return sizes;
}

TEST(FlowLayout, RowsWrapOnlyPastTheWidth)
{
    const struct
    {
        const char *name;
        QList<QSizeF> sizes;
        std::optional<qreal> width;
        QList<Row> rows;
    } cases[] = {
        {"two fit in 96", widths({40, 40, 40}), 96, {{{0, 1}, 88, 20}, {{2}, 40, 20}}},
        // A child that makes the row exactly as wide as the layout stays on it.
        {"two fit in exactly 88", widths({40, 40, 40}), 88, {{{0, 1}, 88, 20}, {{2}, 40, 20}}},
        {"none pair in 87",
         widths({40, 40, 40}),
         87,
         {{{0}, 40, 20}, {{1}, 40, 20}, {{2}, 40, 20}}},
        {"no width: one row", widths({40, 40, 40}), std::nullopt, {{{0, 1, 2}, 136, 20}}},
        // A child wider than the layout still gets a row of its own.
        {"too wide", widths({30, 200, 30}), 100, {{{0}, 30, 20}, {{1}, 200, 20}, {{2}, 30, 20}}},
        {"no children", {}, 100, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlowLayout::rows(c.sizes, c.width, 8), c.rows) << c.name;
}

TEST(FlowLayout, SizeAndPlacement)
{
    // Without a width the layout is as wide as its widest row; with one, as wide as proposed.
    EXPECT_EQ(FlowLayout::size(widths({40, 40, 40}), std::nullopt, 8), QSizeF(136, 20));
    EXPECT_EQ(FlowLayout::size(widths({40, 40, 40}), 96, 8), QSizeF(96, 48));
    EXPECT_EQ(FlowLayout::size({}, std::nullopt, 8), QSizeF(0, 0));
    EXPECT_EQ(FlowLayout::size({}, 50, 8), QSizeF(50, 0));

    // Rows of 20 and 30 with spacing 6 stand 56 high; a row's children align at its top.
    const QList<QSizeF> mixed{{50, 20}, {50, 12}, {50, 30}};
    EXPECT_EQ(FlowLayout::size(mixed, 110, 6).height(), 56);
    EXPECT_EQ(FlowLayout::placements(mixed, QRectF(0, 0, 110, 56), 6),
              (QList<QPointF>{{2, 0}, {58, 0}, {30, 26}}));

    // A lone child wider than the bounds is centred: it starts left of them.
    EXPECT_EQ(FlowLayout::placements(widths({200}), QRectF(10, 5, 100, 20), 8),
              (QList<QPointF>{{-40, 5}}));
}

TEST(FlowLayout, LaysOutItsVisibleChildrenAndFollowsTheirSizes)
{
    KitHarness harness;
    auto object = harness.create(R"(
        FlowLayout { width: 100; spacing: 8
            Rectangle { objectName: "a"; implicitWidth: 40; implicitHeight: 20 }
            Rectangle { objectName: "hidden"; visible: false; implicitWidth: 40; implicitHeight: 20 }
            Repeater { model: 2
                Rectangle { required property int index; objectName: "r" + index
                            implicitWidth: 40; implicitHeight: 10 + 10 * index } }
        })");
    auto *flow = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(flow, nullptr);
    harness.show(*flow, QSize(100, 100));
    // Rows: a and r0 (88 wide), then r1.
    const auto item = [&](const char *name) {
        const auto found = itemsNamed(*flow, QString::fromLatin1(name));
        return found.size() == 1 ? found.first() : nullptr;
    };
    ASSERT_NE(item("r0"), nullptr);
    ASSERT_NE(item("r1"), nullptr);
    EXPECT_EQ(item("a")->position(), QPointF(6, 0));
    EXPECT_EQ(item("r0")->position(), QPointF(54, 0));
    EXPECT_EQ(item("r1")->position(), QPointF(30, 28));
    EXPECT_EQ(flow->implicitHeight(), 20 + 8 + 20);
    EXPECT_EQ(flow->implicitWidth(), 40 + 8 + 40 + 8 + 40);

    item("a")->setImplicitWidth(60);
    QCoreApplication::processEvents();
    harness.grab();
    // 60 + 8 + 40 no longer fits: the wide child stands alone, the other two share a row.
    EXPECT_EQ(item("a")->position(), QPointF(20, 0));
    EXPECT_EQ(item("r0")->position(), QPointF(6, 28));
    EXPECT_EQ(item("r1")->position(), QPointF(54, 28));
    EXPECT_EQ(flow->implicitHeight(), 20 + 8 + 20);
}

} // namespace
} // namespace velmorix::kit
