#include "design/MaterialTint.h"
#include "design/VisualEffectMaterial.h"
#include "tests/support/QmlHarness.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

TEST(VisualEffectMaterial, TranslucentOnlyWhileActiveAndWhereItCanBlend)
{
    const struct
    {
        BlendingMode mode;
        bool active;
        bool compositor;
        bool translucent;
    } cases[] = {
        {BlendingMode::behindWindow, true, true, true},
        {BlendingMode::behindWindow, true, false, false},
        {BlendingMode::behindWindow, false, true, false},
        {BlendingMode::withinWindow, true, false, true},
        {BlendingMode::withinWindow, false, true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VisualEffects::isTranslucent(c.mode, c.active, c.compositor), c.translucent)
            << int(c.mode) << c.active << c.compositor;
    }
}

TEST(VisualEffectMaterial, NamesAndTints)
{
    EXPECT_EQ(VisualEffects::materialFromName(u"hudWindow"), VisualEffectMaterial::hudWindow);
    EXPECT_EQ(VisualEffects::materialFromName(u"popover"), VisualEffectMaterial::popover);
    EXPECT_EQ(VisualEffects::materialFromName(u"HUDWindow"), std::nullopt);
    EXPECT_EQ(VisualEffects::blendingModeFromName(u"behindWindow"), BlendingMode::behindWindow);
    EXPECT_EQ(VisualEffects::blendingModeFromName(u"withinWindow"), BlendingMode::withinWindow);
    EXPECT_EQ(VisualEffects::blendingModeFromName(u"within"), std::nullopt);

    // The heads-up material is dark in either appearance; the popover follows it.
    for (const bool dark : {false, true}) {
        const QColor hud = VisualEffects::tint(VisualEffectMaterial::hudWindow, dark, true);
        EXPECT_EQ(hud.rgb(), qRgb(0x1C, 0x1E, 0x25));
        EXPECT_NEAR(hud.alphaF(), 0.78, 0.004);
        EXPECT_EQ(VisualEffects::tint(VisualEffectMaterial::hudWindow, dark, false).alpha(), 255);
    }
    EXPECT_EQ(VisualEffects::tint(VisualEffectMaterial::popover, false, false).rgb(),
              qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(VisualEffects::tint(VisualEffectMaterial::popover, true, false).rgb(),
              qRgb(0x22, 0x25, 0x2E));

    const WarningRecorder warnings;
    EXPECT_EQ(MaterialTint::color(u"sidebar"_s, u"behindWindow"_s, true, false, true).alpha(), 0);
    EXPECT_EQ(warnings.messages().size(), 1);
}

// The colour a visual-effect background draws.
QColor tintOf(QQuickItem &background)
{
    return background.childItems().at(0)->property("color").value<QColor>();
}

TEST(VisualEffectBackground, FollowsItsWindowUnlessAlwaysActive)
{
    QmlHarness harness;
    auto object = harness.create(R"(
        import QtQuick
        import Velmorix.Design
        Item {
            VisualEffectBackground { objectName: "following"; width: 40; height: 40
                                     material: "popover"; blendingMode: "withinWindow" }
            VisualEffectBackground { objectName: "always"; width: 40; height: 40
                                     material: "popover"; blendingMode: "withinWindow"
                                     isAlwaysActive: true }
            // No compositor blends this test's windows: behind the window it is solid.
            VisualEffectBackground { objectName: "behind"; width: 40; height: 40
                                     material: "hudWindow"; blendingMode: "behindWindow"
                                     isAlwaysActive: true }
        })");
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(root, nullptr);
    auto *following = root->findChild<QQuickItem *>(u"following"_s);
    auto *always = root->findChild<QQuickItem *>(u"always"_s);
    auto *behind = root->findChild<QQuickItem *>(u"behind"_s);

    QQuickWindow window;
    root->setParentItem(window.contentItem());
    window.resize(40, 40);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_NEAR(tintOf(*following).alphaF(), 0.78, 0.004);
    EXPECT_NEAR(tintOf(*always).alphaF(), 0.78, 0.004);
    EXPECT_EQ(tintOf(*behind).alpha(), 255);

    QQuickWindow other;
    other.resize(40, 40);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActive());
    EXPECT_EQ(tintOf(*following).alpha(), 255);
    EXPECT_NEAR(tintOf(*always).alphaF(), 0.78, 0.004);

    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_NEAR(tintOf(*following).alphaF(), 0.78, 0.004);
    root->setParentItem(nullptr);
}

TEST(GlassBackdrop, TheHeadsUpMaterialAlwaysActiveBehindTheWindow)
{
    QmlHarness harness;
    harness.setLook(u"glass"_s);
    auto object = harness.create(R"(
        import Velmorix.Design
        GlassBackdrop { width: 20; height: 20 })");
    auto *backdrop = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->property("material").toString(), u"hudWindow"_s);
    EXPECT_EQ(backdrop->property("blendingMode").toString(), u"behindWindow"_s);
    EXPECT_TRUE(backdrop->property("isAlwaysActive").toBool());
    // Solid here: the test's windows are not blended by a compositor.
    EXPECT_EQ(harness.render(*backdrop, Qt::white).pixel(10, 10), qRgb(0x1C, 0x1E, 0x25));
}

} // namespace
} // namespace velmorix::design
