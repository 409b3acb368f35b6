#include "design/TopFadeMask.h"
#include "tests/support/QmlHarness.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

TEST(TopFade, BandsRiseFromClearToOpaqueOverTheFadeHeight)
{
    EXPECT_EQ(TopFadeMask::bands(100, 0, 1), QList<FadeBand>({{0, 100, 1}}));
    EXPECT_EQ(TopFadeMask::bands(100, -3, 1), QList<FadeBand>({{0, 100, 1}}));
    EXPECT_EQ(TopFadeMask::bands(0, 24, 1), QList<FadeBand>());
    EXPECT_EQ(TopFadeMask::bands(100, 2.5, 1),
              QList<FadeBand>({{0, 1, 0.2}, {1, 1, 0.6}, {2, 0.5, 0.9}, {2.5, 97.5, 1}}));

    const QList<FadeBand> list = TopFadeMask::bands(100, 24, 2);
    ASSERT_EQ(list.size(), 49);
    for (int i = 0; i < 48; ++i) {
        EXPECT_DOUBLE_EQ(list[i].top, i * 0.5);
        EXPECT_DOUBLE_EQ(list[i].height, 0.5);
        EXPECT_DOUBLE_EQ(list[i].opacity, (i * 0.5 + 0.25) / 24);
    }
    EXPECT_EQ(list.last(), (FadeBand{24, 76, 1}));

    // Shorter than the fade: the gradient keeps its slope and is cut off.
    const QList<FadeBand> short_ = TopFadeMask::bands(10, 24, 1);
    ASSERT_EQ(short_.size(), 10);
    EXPECT_DOUBLE_EQ(short_.last().opacity, 9.5 / 24);
}

class TopFadeView : public ::testing::Test
{
protected:
    void show(const QByteArray &fadeHeight)
    {
        object = harness.create(R"(
            import QtQuick
            import Velmorix.Design
            Rectangle { width: 100; height: 100; color: "white"
                TopFade { objectName: "fade"; anchors.fill: parent; fadeHeight: )" +
                                fadeHeight + R"(
                    Rectangle { objectName: "content"; anchors.fill: parent; color: "#80ff0000"
                        MouseArea { objectName: "area"; anchors.fill: parent } } } })");
        root = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(root, nullptr);
        window.setColor(Qt::black);
        root->setParentItem(window.contentItem());
        window.resize(100, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QQuickItem *child(const char *name) const
    {
        return root->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    void TearDown() override
    {
        if (root)
            root->setParentItem(nullptr);
    }

    QmlHarness harness;
    std::unique_ptr<QObject> object;
    QQuickItem *root = nullptr;
    QQuickWindow window;
};

// How much of the content (half-transparent red over white) a pixel shows: 0 none, 1 all. The
// content is translucent so that a picture drawn as if opaque shows.
qreal coverage(QRgb pixel)
{
    return (1 - qGreen(pixel) / 255.0) / (128 / 255.0);
}

TEST_F(TopFadeView, WithoutAHeightTheContentIsFullyVisible)
{
    show("0");
    const QImage image = window.grabWindow();
    for (const int y : {0, 5, 12, 23, 50, 99}) {
        EXPECT_EQ(image.pixel(50, y), qRgb(255, 127, 127)) << y;
    }
}

TEST_F(TopFadeView, TheTopFadesOutOverItsHeight)
{
    show("24");
    const QImage image = window.grabWindow();
    EXPECT_NEAR(coverage(image.pixel(50, 0)), 0.5 / 24, 0.01);
    EXPECT_NEAR(coverage(image.pixel(50, 6)), 6.5 / 24, 0.01);
    EXPECT_NEAR(coverage(image.pixel(50, 12)), 12.5 / 24, 0.01);
    EXPECT_NEAR(coverage(image.pixel(50, 23)), 23.5 / 24, 0.01);
    for (const int y : {24, 50, 99}) {
        EXPECT_NEAR(coverage(image.pixel(50, y)), 1, 0.01) << y;
        EXPECT_EQ(qRed(image.pixel(50, y)), 255) << y;
    }
}

TEST_F(TopFadeView, FollowsTheContentAndPassesInputToIt)
{
    show("24");
    child("content")->setProperty("color", QColor(Qt::blue));
    const QImage image = window.grabWindow();
    EXPECT_GE(qBlue(image.pixel(50, 60)), 254);
    EXPECT_LE(qRed(image.pixel(50, 60)), 1);

    QSignalSpy clicks(child("area"), SIGNAL(clicked(QQuickMouseEvent *)));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(clicks.size(), 1);

    // Back to no fade: drawn directly again.
    child("fade")->setProperty("fadeHeight", 0);
    EXPECT_EQ(window.grabWindow().pixel(50, 0), qRgb(0, 0, 255));
}

} // namespace
} // namespace velmorix::design
