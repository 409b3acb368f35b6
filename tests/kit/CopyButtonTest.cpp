#include "tests/kit/KitHarness.h"
#include "tests/support/CoroutineTesting.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::kit {
namespace {

TEST(CopyButton, CopiesThroughTheClipboardAndConfirmsForAWhile)
{
    KitHarness harness;
    auto object = harness.create(R"(
        Row { spacing: 10
            CopyButton { objectName: "bare"; text: "" }
            CopyButton { objectName: "labelled"; text: "def main():\n    pass"; label: "Копировать"
                         confirmationDuration: 50 }
        })");
    auto *row = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(row, nullptr);
    QQuickWindow &window = harness.show(*row);
    auto *bare = findItem(*row, "bare");
    auto *labelled = findItem(*row, "labelled");
    EXPECT_EQ(QSizeF(bare->width(), bare->height()), QSizeF(28, 26));

    QGuiApplication::clipboard()->setText(u"прежнее"_s);
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*labelled));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"def main():\n    pass"_s);
    EXPECT_TRUE(labelled->property("copied").toBool());
    EXPECT_EQ(findItem(*labelled, "copyLabel")->property("text").toString(), u"Скопировано"_s);
    EXPECT_EQ(findItem(*labelled, "copySymbol")->property("name").toString(), u"checkmark"_s);
    ASSERT_TRUE(runEventsUntil([&] { return !labelled->property("copied").toBool(); }));
    EXPECT_EQ(findItem(*labelled, "copyLabel")->property("text").toString(), u"Копировать"_s);

    // An empty text still replaces what was there and confirms.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*bare));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    EXPECT_TRUE(bare->property("copied").toBool());
}

TEST(CopyButton, AsksForItsTextAtTheClick)
{
    KitHarness harness;
    auto object = harness.create(R"(
        CopyButton {
            property int asked: 0
            property string source: "первый"
            text: "не этот"
            textAtPress: function() { ++asked; return source }
        })");
    auto *button = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(button, nullptr);
    QQuickWindow &window = harness.show(*button);
    EXPECT_EQ(button->property("asked").toInt(), 0);

    button->setProperty("source", u"второй"_s);
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*button));
    EXPECT_EQ(button->property("asked").toInt(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"второй"_s);
}

} // namespace
} // namespace velmorix::kit
