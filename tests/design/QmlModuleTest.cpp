#include "tests/support/QmlHarness.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

QQuickItem *child(QObject &root, const char *name)
{
    return root.findChild<QQuickItem *>(QString::fromLatin1(name));
}

TEST(QmlModule, SymbolOfEveryTableNameLoadsWithoutWarnings)
{
    QmlHarness harness;
    const WarningRecorder warnings;
    auto object = harness.create(R"(
        import QtQuick
        import Velmorix.Design
        Item { Symbol { name: "xmark.circle.fill"; size: 12; color: Theme.palette.textTertiary }
               Symbol { name: "chevron.right"; size: 9; weight: "semibold" } })");
    ASSERT_TRUE(object);
    EXPECT_EQ(warnings.messages(), QStringList());
}

TEST(Buttons, HeightsAreFixedWhateverTheLabel)
{
    QmlHarness harness;
    auto object = harness.create(R"(
        import QtQuick
        import Velmorix.Design
        Column {
            PrimaryButton { objectName: "regular"; text: "Сохранить" }
            PrimaryButton { objectName: "large"; size: "large"; text: "Сохранить\nещё строка" }
            SecondaryButton { objectName: "secondary"; text: "Повторить" }
            PrimaryButton { objectName: "narrow"; width: 60
                            text: "Очень длинная надпись, которая не помещается" }
            KeyCap { objectName: "key"; key: "K" }
        })");
    ASSERT_TRUE(object);
    EXPECT_EQ(child(*object, "regular")->height(), 30);
    EXPECT_EQ(child(*object, "large")->height(), 44);
    EXPECT_EQ(child(*object, "secondary")->height(), 30);
    auto *label = child(*object, "narrow")->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("lineCount").toInt(), 1);
    EXPECT_TRUE(label->property("truncated").toBool());
    EXPECT_GE(child(*object, "key")->width(), 20);
    EXPECT_GE(child(*object, "key")->height(), 19);
}

TEST(Buttons, FillsFollowPressSelectionAndEnabledState)
{
    QmlHarness harness;
    auto object = harness.create(R"(
        import QtQuick
        import Velmorix.Design
        Row {
            GhostButton { objectName: "pressedSelected"; width: 28; height: 28
                          selected: true; down: true }
            GhostButton { objectName: "disabledSelected"; width: 28; height: 28
                          selected: true; enabled: false }
            SecondaryButton { objectName: "pressed"; text: "Повторить"; down: true }
            PrimaryButton { objectName: "disabled"; text: "Сохранить"; enabled: false }
        })");
    ASSERT_TRUE(object);
    const QColor pressedOverlay = QColor(0x19, 0x1C, 0x1F, 28);
    const auto layers = [&](const char *name) {
        auto *background = child(*object, name)->property("background").value<QQuickItem *>();
        return background->childItems();
    };

    const auto pressedSelected = layers("pressedSelected");
    EXPECT_FALSE(pressedSelected[0]->isVisible());
    EXPECT_TRUE(pressedSelected[1]->isVisible());
    EXPECT_EQ(pressedSelected[1]->property("color").value<QColor>().rgb(), pressedOverlay.rgb());

    const auto disabledSelected = layers("disabledSelected");
    EXPECT_DOUBLE_EQ(child(*object, "disabledSelected")->opacity(), 0.45);
    EXPECT_TRUE(disabledSelected[0]->isVisible());
    EXPECT_EQ(disabledSelected[0]->opacity(), 1);
    EXPECT_NEAR(disabledSelected[0]->property("color").value<QColor>().alphaF(), 0.07, 0.003);

    // Pressed without hover: the pressed fill at once, no fade.
    const auto pressed = layers("pressed");
    EXPECT_FALSE(pressed[0]->isVisible());
    EXPECT_TRUE(pressed[1]->isVisible());

    auto *disabled = child(*object, "disabled");
    EXPECT_DOUBLE_EQ(disabled->opacity(), 0.35);
    EXPECT_EQ(disabled->property("background").value<QQuickItem *>()->opacity(), 1);
}

TEST(Buttons, AClickInThePaddingActivates)
{
    QmlHarness harness;
    auto object = harness.create(R"(
        import Velmorix.Design
        PrimaryButton { text: "Сохранить" })");
    ASSERT_TRUE(object);
    auto *button = qobject_cast<QQuickItem *>(object.get());
    QQuickWindow window;
    button->setParentItem(window.contentItem());
    window.resize(200, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(button, SIGNAL(clicked()));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(4, 15));
    EXPECT_EQ(clicks.size(), 1);
    button->setParentItem(nullptr);
}

TEST(AnimatedViews, RunOnlyWhileLiveAndShown)
{
    QmlHarness harness;
    auto object = harness.create(R"(
        import QtQuick
        import Velmorix.Design
        Row {
            ThinkingOrb { objectName: "live" }
            ThinkingOrb { objectName: "frozen"; frozenAt: 7.3 }
            BrandLoader { objectName: "loader" }
            ShimmerText { objectName: "shimmer"; text: "Думаю..." }
        })");
    ASSERT_TRUE(object);
    auto *row = qobject_cast<QQuickItem *>(object.get());
    const auto animating = [&](const char *name) {
        return child(*object, name)->property("animating").toBool();
    };
    // Not in a window: nothing draws, nothing ticks.
    EXPECT_FALSE(animating("live"));
    EXPECT_FALSE(animating("loader"));

    QQuickWindow window;
    row->setParentItem(window.contentItem());
    window.resize(300, 100);
    window.show();
    EXPECT_TRUE(animating("live"));
    EXPECT_FALSE(animating("frozen"));
    EXPECT_TRUE(animating("loader"));
    EXPECT_TRUE(animating("shimmer"));

    harness.desktop.set(false, true);
    EXPECT_FALSE(animating("live"));
    EXPECT_FALSE(animating("loader"));
    EXPECT_FALSE(animating("shimmer"));
    harness.desktop.set(false, false);
    EXPECT_TRUE(animating("live"));

    child(*object, "live")->setVisible(false);
    EXPECT_FALSE(animating("live"));
    window.hide();
    EXPECT_FALSE(animating("loader"));
    row->setParentItem(nullptr);
}

} // namespace
} // namespace velmorix::design
