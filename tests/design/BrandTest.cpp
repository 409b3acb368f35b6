#include "design/AppIconArtwork.h"
#include "design/BrandLoader.h"
#include "design/BrandLoaderCanvas.h"
#include "design/BrandMark.h"
#include "design/PathScanner.h"
#include "design/ShimmerCanvas.h"

#include <QtGui/QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

TEST(BrandMark, ParsesMovesLinesAndCloses)
{
    const QPainterPath path = BrandMark::parsePath(u"M0 0 L10,0 20 5 Z");
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_TRUE(path.elementAt(1).isLineTo());
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(20, 5));
    // Closing draws back to the start.
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(0, 0));

    EXPECT_EQ(BrandMark::parsePath(u"M0 0 l10,0 20 5 Z").elementCount(), 1);
}

TEST(BrandMark, StopsAtTheFirstThingItCannotRead)
{
    struct Case
    {
        QString text;
        int elements;
    };
    const std::vector<Case> cases = {
        {u"M1 2 H5 V7 C1 1 2 2 3 3"_s, 6}, // the curve adds three elements
        {u"M1 2 L3"_s, 1},                 // a missing number
        {u"M0 0 L1 1 Z 5 5"_s, 3},         // a number after Z
        {u"M0 0 L1 1 Q 2 2 3 3"_s, 2},     // a command outside the set
        {u"M0 0L1-2"_s, 2},                // a sign ends the previous number
        {u"M1e1 2E-1 L3.5.5 1"_s, 2},      // exponents; a second point ends a number
        {u"M1e 2"_s, 0},                   // a run that does not convert
        {u""_s, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BrandMark::parsePath(c.text).elementCount(), c.elements) << c.text.toStdString();
    }
    const QPainterPath exponents = BrandMark::parsePath(u"M1e1 2E-1 L3.5.5 1"_s);
    EXPECT_EQ(QPointF(exponents.elementAt(0)), QPointF(10, 0.2));
    EXPECT_EQ(QPointF(exponents.elementAt(1)), QPointF(3.5, 0.5));
}

TEST(BrandMark, ReadNumberConsumesSignsOnlyInFront)
{
    PathScanner scanner{u"1-2 ,+3.25e+1"_s, 0};
    EXPECT_EQ(scanner.readNumber(), 1);
    EXPECT_EQ(scanner.readNumber(), -2);
    EXPECT_EQ(scanner.readNumber(), 32.5);
    EXPECT_EQ(scanner.readNumber(), std::nullopt);
}

TEST(BrandMark, FitsCentredWithItsAspectRatio)
{
    const QRectF wide = BrandMark::fitted(QRectF(0, 0, 64, 21)).boundingRect();
    EXPECT_NEAR(wide.width(), 32, 1e-9);
    EXPECT_NEAR(wide.center().x(), 32, 1e-9);
    const QRectF tall = BrandMark::fitted(QRectF(0, 0, 32, 42)).boundingRect();
    EXPECT_NEAR(tall.height(), 21, 1e-9);
    EXPECT_NEAR(tall.center().y(), 21, 1e-9);
    // The outline fills its design box exactly.
    EXPECT_EQ(BrandMark::outline().boundingRect(), QRectF(0, 0, 32, 21));
}

TEST(BrandLoader, BarsBobInTurn)
{
    // Frozen at 1.3: bar 0 at phase 0.3, bar 1 at 0.1, bar 2 at 0.9.
    EXPECT_NEAR(BrandLoader::barOffset(0, 1.3), 8 * BrandLoader::easeInOut(0.1) - 4, 1e-12);
    EXPECT_NEAR(BrandLoader::barOffset(1, 1.3), -4 * BrandLoader::easeInOut(0.4), 1e-12);
    EXPECT_NEAR(BrandLoader::barOffset(2, 1.3), 4 - 4 * BrandLoader::easeInOut(0.6), 1e-12);
    // Before their phase begins bars 1 and 2 rest.
    EXPECT_EQ(BrandLoader::barOffset(1, 0.2), 0);
    EXPECT_EQ(BrandLoader::barOffset(2, 0.39), 0);
    EXPECT_EQ(BrandLoader::barOffset(0, 0), 0);
    // Up 4, down to 4 below rest, back within the second.
    EXPECT_NEAR(BrandLoader::barOffset(0, 0.25), -4, 1e-6);
    EXPECT_NEAR(BrandLoader::barOffset(0, 0.75), 4, 1e-6);
    EXPECT_NEAR(BrandLoader::barOffset(0, 0.999999), 0, 1e-4);
}

TEST(BrandLoader, EaseInOutIsTheDesignedCurve)
{
    EXPECT_NEAR(BrandLoader::easeInOut(0), 0, 1e-6);
    EXPECT_NEAR(BrandLoader::easeInOut(0.5), 0.5, 1e-6);
    EXPECT_NEAR(BrandLoader::easeInOut(1), 1, 1e-6);
    EXPECT_LT(BrandLoader::easeInOut(0.25), 0.25);
    EXPECT_GT(BrandLoader::easeInOut(0.75), 0.75);
}

TEST(BrandLoader, FrozenAndStillFramesIgnoreTheClock)
{
    BrandLoaderCanvas canvas;
    canvas.setFrozenAt(1.3);
    EXPECT_EQ(canvas.frameTime(), 1.3);
    canvas.setReduceMotion(true);
    EXPECT_EQ(canvas.frameTime(), 1.3);
    canvas.setFrozenAt(QVariant());
    EXPECT_EQ(canvas.frameTime(), 0);
    EXPECT_EQ(canvas.implicitWidth(), 120);
    canvas.setSize(u"small"_s);
    EXPECT_EQ(canvas.implicitWidth(), 50);
    EXPECT_EQ(canvas.implicitHeight(), 25);
}

TEST(AppIconArtwork, MetricsForAnOfferedSize)
{
    const AppIconMetrics wide = AppIconMetrics::forSize(QSizeF(512, 300));
    EXPECT_DOUBLE_EQ(wide.side, 300);
    EXPECT_DOUBLE_EQ(wide.tile, 241.40625);
    EXPECT_NEAR(wide.cornerRadius, 54.0026, 5e-5);
    EXPECT_DOUBLE_EQ(wide.lineWidth, 1.171875);
    EXPECT_DOUBLE_EQ(wide.glyph.width(), 149.671875);
    EXPECT_DOUBLE_EQ(wide.glyph.height(), 98.22216796875);
    EXPECT_DOUBLE_EQ(AppIconMetrics::forSize(QSizeF(100, 100)).lineWidth, 1);
}

TEST(ShimmerText, TheGradientRowCoversTheGlyphsThroughoutTheSweep)
{
    const qreal width = 80;
    for (int step = 0; step <= 100; ++step) {
        const qreal position = 1.8 - 2.2 * step / 100.0;
        const qreal start = ShimmerCanvas::rowOffset(width, position);
        EXPECT_LE(start, 0) << position;
        EXPECT_GE(start + 3 * 2.4 * width, width) << position;
    }
    EXPECT_DOUBLE_EQ(ShimmerCanvas::rowOffset(width, 0.5), -3.1 * width);
}

} // namespace
} // namespace velmorix::design
