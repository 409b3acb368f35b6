#include "design/Elevation.h"
#include "design/Pill.h"
#include "design/SurfaceShape.h"
#include "tests/support/QmlHarness.h"

#include <QtGui/QPainterPath>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::design {
namespace {

TEST(Pill, CapsuleOfTheInsetFrameOrNothing)
{
    const struct
    {
        const char *label;
        QRectF frame;
        qreal insetAmount;
        std::optional<RoundedRect> outline;
    } cases[] = {
        {"capsule", {0, 0, 100, 30}, 0, RoundedRect{{0, 0, 100, 30}, 15}},
        {"circle", {0, 0, 30, 30}, 0, RoundedRect{{0, 0, 30, 30}, 15}},
        {"upright capsule", {10, 20, 30, 80}, 0, RoundedRect{{10, 20, 30, 80}, 15}},
        {"inset", {0, 0, 100, 30}, 6, RoundedRect{{6, 6, 88, 18}, 9}},
        {"inset beyond the frame", {0, 0, 30, 30}, 20, std::nullopt},
        {"inset to zero size", {0, 0, 30, 30}, 15, std::nullopt},
        {"inset to zero height only", {0, 0, 100, 30}, 15, std::nullopt},
        {"empty frame", {0, 0, 0, 30}, 0, std::nullopt},
        // A negative inset grows the capsule past the frame.
        {"outset", {0, 0, 20, 10}, -5, RoundedRect{{-5, -5, 30, 20}, 10}},
    };
    for (const auto &c : cases) {
        const Pill pill{c.insetAmount};
        EXPECT_EQ(pill.outline(c.frame), c.outline) << c.label;
        const QPainterPath path = pill.path(c.frame);
        EXPECT_EQ(path.isEmpty(), !c.outline) << c.label;
        if (c.outline) {
            EXPECT_EQ(path.boundingRect(), c.outline->rect) << c.label;
        }
    }
}

TEST(Pill, EndsAreCircular)
{
    const QPainterPath circle = Pill{}.path({0, 0, 30, 30});
    EXPECT_TRUE(circle.contains(QPointF(15, 1)));
    EXPECT_TRUE(circle.contains(QPointF(4.5, 4.5))); // 14.8 from the centre
    EXPECT_FALSE(circle.contains(QPointF(4, 4)));    // 15.6 from the centre
    const QPainterPath capsule = Pill{}.path({0, 0, 100, 30});
    EXPECT_TRUE(capsule.contains(QPointF(50, 0.5)));
    EXPECT_FALSE(capsule.contains(QPointF(2, 2)));
    EXPECT_FALSE(capsule.contains(QPointF(98, 28)));
}

TEST(Pill, InsetsAddUp)
{
    EXPECT_EQ(Pill{}.insetAmount, 0);
    EXPECT_EQ(Pill{}.inset(2).inset(3).insetAmount, 5);
    EXPECT_EQ(Pill{1}.inset(-1), Pill{});
}

TEST(SurfaceShape, RoundedRectangleOrCapsuleWithinTheFrame)
{
    SurfaceShape shape;
    shape.setFrameWidth(100);
    shape.setFrameHeight(30);
    shape.setRadius(12);
    EXPECT_EQ(shape.rect(), QRectF(0, 0, 100, 30));
    EXPECT_EQ(shape.cornerRadius(), 12);
    EXPECT_FALSE(shape.isEmpty());
    // The inset belongs to the capsule; a rounded rectangle fills the frame.
    shape.setInsetAmount(4);
    EXPECT_EQ(shape.rect(), QRectF(0, 0, 100, 30));
    shape.setRadius(40);
    EXPECT_EQ(shape.cornerRadius(), 15);

    shape.setPill(true);
    EXPECT_EQ(shape.rect(), QRectF(4, 4, 92, 22));
    EXPECT_EQ(shape.cornerRadius(), 11);
    shape.setInsetAmount(15);
    EXPECT_TRUE(shape.isEmpty());
}

TEST(Elevation, ShadowAndBackingOfEachHeight)
{
    const struct
    {
        Elevation elevation;
        QString name;
        QString shadowToken;
        qreal blurRadius;
        qreal offsetY;
        bool glassBacking;
    } rows[] = {
        {Elevation::flat, u"flat"_s, {}, 0, 0, false},
        {Elevation::raised, u"raised"_s, u"shadow"_s, 8, 2, true},
        {Elevation::floating, u"floating"_s, u"shadowStrong"_s, 28, 14, true},
    };
    int rawValue = 0;
    for (const auto &row : rows) {
        EXPECT_EQ(int(row.elevation), rawValue++);
        const ElevationStyle style = ElevationStyle::of(row.elevation);
        EXPECT_EQ(style.shadowToken.toString(), row.shadowToken) << row.name.toStdString();
        EXPECT_EQ(style.blurRadius, row.blurRadius) << row.name.toStdString();
        EXPECT_EQ(style.offsetY, row.offsetY) << row.name.toStdString();
        EXPECT_EQ(style.glassBacking, row.glassBacking) << row.name.toStdString();
        EXPECT_EQ(Elevations::name(row.elevation), row.name);
        EXPECT_EQ(Elevations::fromName(row.name), row.elevation);
    }
    EXPECT_EQ(Elevations::fromName(u"Raised"_s), std::nullopt);
}

// `over` laid on `under` with its own alpha.
QColor blend(QColor over, QColor under)
{
    const qreal a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a),
                            over.greenF() * a + under.greenF() * (1 - a),
                            over.blueF() * a + under.blueF() * (1 - a));
}

void expectNear(QColor actual, QColor expected, const char *label)
{
    EXPECT_NEAR(actual.red(), expected.red(), 2) << label;
    EXPECT_NEAR(actual.green(), expected.green(), 2) << label;
    EXPECT_NEAR(actual.blue(), expected.blue(), 2) << label;
}

QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(Surface, GlassBackingOnlyBehindRaisedAndFloatingSurfacesUnderTheGlassLook)
{
    const QColor glassBacking = QColor::fromRgbF(0x22 / 255.0, 0x25 / 255.0, 0x2E / 255.0, 0.94);
    const QColor glassCard = QColor::fromRgbF(1, 1, 1, 0.035);
    const QColor darkCard(0x1C, 0x1E, 0x25);
    const struct
    {
        const char *look;
        const char *elevation;
        QColor expected;
    } cases[] = {
        // The translucent card fill over a backing that is nearly opaque.
        {"glass", "raised", blend(glassCard, blend(glassBacking, Qt::black))},
        {"glass", "floating", blend(glassCard, blend(glassBacking, Qt::black))},
        {"glass", "flat", blend(glassCard, Qt::black)},
        {"dark", "raised", darkCard},
        {"dark", "flat", darkCard},
    };
    for (const auto &c : cases) {
        QmlHarness harness;
        harness.setLook(QString::fromLatin1(c.look));
        auto object = harness.create(R"(
            import Velmorix.Design
            Surface { width: 60; height: 60; radius: Theme.radius.card
                      fill: Theme.palette.card; stroke: Theme.palette.border
                      elevation: ")" +
                                     QByteArray(c.elevation) + R"(" })");
        auto *surface = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(surface, nullptr);
        const std::string label = std::string(c.look) + " " + c.elevation;
        expectNear(centre(harness.render(*surface, Qt::black)), c.expected, label.c_str());
        auto *backing = surface->findChild<QQuickItem *>(u"glassBacking"_s);
        ASSERT_NE(backing, nullptr);
        EXPECT_EQ(backing->isVisible(),
                  QByteArray(c.look) == "glass" && QByteArray(c.elevation) != "flat")
            << label;
    }
}

TEST(Surface, AClearStrokeDrawsNoBorderAndKeepsTheLayout)
{
    QmlHarness harness;
    auto object = harness.create(R"(
        import QtQuick
        import Velmorix.Design
        Row {
            Surface { objectName: "stroked"; width: 40; height: 40; fill: "blue"; stroke: "red"
                      Item { objectName: "strokedContent"; anchors.fill: parent } }
            Surface { objectName: "clear"; width: 40; height: 40; fill: "blue"
                      stroke: "transparent"
                      Item { objectName: "clearContent"; anchors.fill: parent } }
        })");
    auto *row = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(row, nullptr);
    const auto geometry = [&](const char *name) {
        const auto *item = row->findChild<QQuickItem *>(QString::fromLatin1(name));
        return item->mapRectToItem(item->parentItem()->parentItem(),
                                   QRectF(0, 0, item->width(), item->height()));
    };
    EXPECT_EQ(geometry("strokedContent"), geometry("clearContent"));
    EXPECT_EQ(geometry("clearContent"), QRectF(0, 0, 40, 40));
    const QImage image = harness.render(*row, Qt::black);
    EXPECT_EQ(image.pixelColor(0, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(40, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(60, 20), QColor(Qt::blue));
}

TEST(Surface, PillDrawsTheInsetCapsuleAndLeavesTheFrameToTheContent)
{
    QmlHarness harness;
    auto object = harness.create(R"(
        import QtQuick
        import Velmorix.Design
        Column {
            Surface { width: 100; height: 30; pill: true; fill: "red" }
            Surface { width: 100; height: 30; pill: true; insetAmount: 6; fill: "red" }
            Surface { width: 30; height: 30; pill: true; insetAmount: 15; fill: "red"
                      stroke: "red"; elevation: "floating"
                      Rectangle { x: 10; y: 10; width: 10; height: 10; color: "lime" } }
        })");
    auto *column = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(column, nullptr);
    const QImage image = harness.render(*column, Qt::black);
    // The capsule: its middle and the top of its round end are filled, its corners are not.
    EXPECT_EQ(image.pixelColor(50, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(15, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
    // Inset by 6: nothing within 6 points of the frame.
    EXPECT_EQ(image.pixelColor(50, 30 + 3), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 30 + 8), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(3, 30 + 15), QColor(Qt::black));
    // No capsule left: no fill, border or shadow, but the content is drawn.
    for (int y = 60; y < 90; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inContent = x >= 10 && x < 20 && y >= 70 && y < 80;
            ASSERT_EQ(image.pixelColor(x, y), inContent ? QColor(Qt::green) : QColor(Qt::black))
                << x << "," << y;
        }
    }
}

} // namespace
} // namespace velmorix::design
