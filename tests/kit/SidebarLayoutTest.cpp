#include "design/ThemeTypeface.h"
#include "kit/KitText.h"
#include "tests/kit/KitHarness.h"

#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::kit {
namespace {

qreal xIn(const QQuickItem &item, const QQuickItem &root)
{
    return item.mapToItem(&root, QPointF(0, 0)).x();
}

TEST(SidebarLayout, PinnedStackPlacesChildrenWithinItsLimit)
{
    KitHarness harness;
    auto object = harness.create(R"(
        SidebarPinnedStack { width: 200; limit: 300; bottomInset: 12
            Item { implicitHeight: 50 } Item { implicitHeight: 400 } Item { implicitHeight: 200 } })");
    auto *stack = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(stack, nullptr);
    harness.show(*stack, QSize(200, 400));
    EXPECT_EQ(stack->height(), 300);
    const QList<QQuickItem *> children = stack->childItems();
    ASSERT_EQ(children.size(), 3);
    const qreal ys[] = {0, 50, 169};
    const qreal hs[] = {50, 119, 119};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(children[i]->y(), ys[i]) << i;
        EXPECT_EQ(children[i]->height(), hs[i]) << i;
        EXPECT_EQ(children[i]->width(), 200) << i;
    }
}

TEST(SidebarLayout, ColumnKeepsPinnedPartAtTheBottomWithinHalf)
{
    KitHarness harness;
    auto object = harness.create(R"(
        SidebarColumn { width: 264; height: 600
            header: [ SidebarSearchField { objectName: "search" } ]
            model: 0
            pinned: [ SidebarPinnedSection { title: "Агенты"
                Repeater { model: 30; SidebarItem { required property int index; title: "А" + index } } } ]
        })");
    auto *column = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(column, nullptr);
    harness.show(*column);
    QQuickItem *pinned = findItem(*column, "pinnedStack");
    QQuickItem *list = findItem(*column, "sidebarList");
    ASSERT_NE(pinned, nullptr);
    const qreal below = column->height() - (findItem(*column, "search")->height() + 8);
    EXPECT_EQ(pinned->height(), below / 2);
    EXPECT_EQ(pinned->mapToItem(column, QPointF(0, pinned->height())).y(), column->height());
    EXPECT_EQ(list->height(), below / 2);
    EXPECT_EQ(xIn(*pinned, *column), 10);
}

TEST(SidebarLayout, RowsIndentsAndNotes)
{
    KitHarness harness;
    auto object = harness.create(R"(
        StretchColumn { width: 240
            SidebarItem { objectName: "plain"; title: "Без символа" }
            SidebarItem { objectName: "symbol"; title: "С символом"; systemImage: "folder" }
            SidebarItem { objectName: "subtitled"; title: "Чат"; subtitle: "Вчера" }
            SidebarItem { objectName: "emptySubtitle"; title: "Чат"; subtitle: "" }
            SidebarNestedIndent { objectName: "nested"; SidebarItem { title: "Вложенный" } }
            SidebarNestedNote { objectName: "note"; text: "Нет чатов" }
            SidebarActionRow { objectName: "action"; title: "Новый чат"; systemImage: "plus" }
        })");
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(root, nullptr);
    harness.show(*root, QSize(240, 400));
    const auto titleX = [&](const char *name) {
        return xIn(*findItem(*findItem(*root, name), "itemTitle"), *root);
    };
    EXPECT_EQ(titleX("plain"), 10);
    EXPECT_EQ(titleX("symbol"), 38);
    EXPECT_EQ(findItem(*root, "plain")->height(), 34);
    EXPECT_GT(findItem(*root, "subtitled")->height(), 34);
    EXPECT_EQ(findItem(*root, "emptySubtitle")->height(), 34);
    EXPECT_EQ(findItem(*root, "action")->height(), 34);

    QQuickItem *nested = findItem(*root, "nested");
    QQuickItem *nestedRow = nested->childItems().first()->childItems().first();
    EXPECT_EQ(xIn(*nestedRow, *root), 20);
    EXPECT_EQ(xIn(*nestedRow, *root) + nestedRow->width(), 240);
    EXPECT_EQ(xIn(*findItem(*root, "noteText"), *root), 58);
    EXPECT_EQ(findItem(*root, "note")->height(), 28);
}

TEST(SidebarLayout, CountDigitsTakeEqualWidths)
{
    KitHarness harness;
    auto object = harness.create(R"(
        Column {
            SidebarCount { objectName: "ones"; value: 111 }
            SidebarCount { objectName: "eights"; value: 888 }
            SidebarCount { objectName: "mixed"; value: 190 }
            SidebarCount { objectName: "zero"; value: 0 }
            SidebarCount { objectName: "minusOne"; value: -1 }
            SidebarCount { objectName: "minusEight"; value: -8 }
            SidebarGroupLabel { objectName: "label"; title: "Сегодня"; count: 111 }
        })");
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(root, nullptr);
    harness.show(*root, QSize(240, 200));
    const auto width = [&](const char *name) { return findItem(*root, name)->implicitWidth(); };
    const qreal cell = KitText::figureWidth(design::ThemeTypeface::system(12));
    EXPECT_DOUBLE_EQ(width("ones"), 3 * cell);
    EXPECT_DOUBLE_EQ(width("eights"), 3 * cell);
    EXPECT_DOUBLE_EQ(width("mixed"), 3 * cell);
    EXPECT_DOUBLE_EQ(width("zero"), cell);
    EXPECT_DOUBLE_EQ(width("minusOne"), width("minusEight"));
    EXPECT_GT(width("minusOne"), cell);
    EXPECT_EQ(findItem(*root, "ones")->property("text").toString(), u"111"_s);

    // The group label's count is the same count.
    const QList<QQuickItem *> labelRow = findItem(*root, "label")->childItems();
    ASSERT_EQ(labelRow.size(), 1);
    const QList<QQuickItem *> labelParts = labelRow.first()->childItems();
    ASSERT_EQ(labelParts.size(), 2);
    EXPECT_DOUBLE_EQ(labelParts[1]->implicitWidth(), 3 * cell);
}

TEST(SidebarLayout, SectionSidebarFlagIsHandedDown)
{
    KitHarness harness;
    auto read = harness.create(R"(
        Item { id: top
            readonly property bool innerSees: inner.SectionSidebar.visible
            readonly property bool ownSees: own.SectionSidebar.visible
            Item { id: outer
                Item { Item { id: inner } }
                Item { id: own; SectionSidebar.visible: false } }
            function mark(on) { outer.SectionSidebar.visible = on }
        })");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->property("innerSees").toBool());
    QMetaObject::invokeMethod(read.get(), "mark", Q_ARG(QVariant, true));
    EXPECT_TRUE(read->property("innerSees").toBool());
    EXPECT_FALSE(read->property("ownSees").toBool());
    QMetaObject::invokeMethod(read.get(), "mark", Q_ARG(QVariant, false));
    EXPECT_FALSE(read->property("innerSees").toBool());
}

} // namespace
} // namespace velmorix::kit
