#include "ui/shell/SidebarWidth.h"

#include "core/json/UserDefaults.h"
#include "ui/shell/SidebarWidthSetting.h"

#include <QtCore/QSettings>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// A fresh suite of the user defaults, holding `stored` under the width's key when valid.
class StoredWidth
{
public:
    explicit StoredWidth(const QVariant &stored = {})
        : suite(u"shell-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        if (stored.isValid())
            settings().setValue(SidebarWidthSetting::key.toString(), stored);
    }

    QSettings settings() const { return QSettings(UserDefaults::organization.toString(), suite); }
    QVariant value() const { return settings().value(SidebarWidthSetting::key.toString()); }

    const QString suite;
};

struct ReadCase
{
    const char *name;
    QVariant stored;
    double shown;
};

class StoredWidths : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(StoredWidths, ShowClampedAndStayAsTheyWere)
{
    const StoredWidth stored(GetParam().stored);
    const QString before = stored.value().toString();
    SidebarWidthSetting setting;
    setting.setSuiteName(stored.suite);
    EXPECT_EQ(setting.width(), GetParam().shown);
    EXPECT_EQ(stored.value().toString(), before);
    EXPECT_EQ(stored.value().isValid(), GetParam().stored.isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredWidths,
    ::testing::Values(ReadCase{"Nothing", QVariant(), 264}, ReadCase{"Narrow", 100.0, 228},
                      ReadCase{"Wide", 500.0, 360}, ReadCase{"Within", 300.0, 300},
                      // A hand-edited file: no finite number reads as the default.
                      ReadCase{"Text", u"wide"_s, 264}, ReadCase{"NaNText", u"nan"_s, 264},
                      ReadCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 264},
                      ReadCase{"Infinite", std::numeric_limits<double>::infinity(), 264}),
    [](const auto &info) { return std::string(info.param.name); });

struct DragCase
{
    const char *name;
    QVariant stored;
    std::vector<double> translations;
    double result;
};

class Drags : public ::testing::TestWithParam<DragCase>
{};

TEST_P(Drags, StoreTheStartWidthPlusTheWholeTranslationClamped)
{
    const StoredWidth stored(GetParam().stored);
    SidebarWidthSetting setting;
    setting.setSuiteName(stored.suite);
    for (const double translation : GetParam().translations) {
        setting.dragTo(translation);
        // Every step is stored at once.
        EXPECT_EQ(stored.value().toDouble(), setting.width());
    }
    setting.endDrag();
    EXPECT_FALSE(setting.isDragging());
    EXPECT_EQ(setting.width(), GetParam().result);
    EXPECT_EQ(stored.value().toDouble(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Drags,
    ::testing::Values(DragCase{"Widen", 300.0, {100}, 360}, DragCase{"Narrow", 300.0, {-200}, 228},
                      DragCase{"ThereAndBack", 300.0, {20, -10}, 290},
                      // From the shown 360, not the stored 500.
                      DragCase{"FromAStoredWideOne", 500.0, {-10}, 350},
                      DragCase{
                          "FromAStoredNaN", std::numeric_limits<double>::quiet_NaN(), {10}, 274},
                      DragCase{"FromStoredText", u"x"_s, {-10}, 254},
                      DragCase{"FromNothing", QVariant(), {30}, 294}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SidebarWidthSetting, ANewDragStartsFromTheWidthItLeft)
{
    const StoredWidth stored(300.0);
    SidebarWidthSetting setting;
    setting.setSuiteName(stored.suite);
    setting.dragTo(40);
    setting.endDrag();
    setting.dragTo(-100);
    setting.endDrag();
    EXPECT_EQ(setting.width(), 240);
}

TEST(SidebarWidth, ClampsEveryWidthItShows)
{
    EXPECT_EQ(SidebarWidth::clamped(227.9), 228);
    EXPECT_EQ(SidebarWidth::clamped(360.1), 360);
    EXPECT_EQ(SidebarWidth::clamped(std::nan("")), 264);
}

} // namespace
} // namespace velmorix::ui
