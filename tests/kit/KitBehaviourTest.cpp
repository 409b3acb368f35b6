#include "tests/kit/KitHarness.h"
#include "tests/support/CoroutineTesting.h"

#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::kit {
namespace {

// Types text into the window's focused item (QTest types Latin keys only into windows).
void typeText(QQuickWindow &window, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&window, &release);
    }
}

// Both search fields: typing shows the clear button, the button empties the text and keeps the
// focus; Escape empties the text and keeps the focus (page field) or gives it up (sidebar).
TEST(KitBehaviour, SearchFields)
{
    const struct
    {
        const char *type;
        bool escapeKeepsFocus;
    } cases[] = {{"SearchField", true}, {"SidebarSearchField", false}};
    for (const auto &c : cases) {
        KitHarness harness;
        auto object = harness.create(QByteArray(c.type) + " { width: 240; prompt: \"Поиск\" }");
        auto *field = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(field, nullptr);
        QQuickWindow &window = harness.show(*field, QSize(240, 34));
        auto *clear = findItem(*field, "clearButton");
        ASSERT_NE(clear, nullptr);
        EXPECT_FALSE(field->property("isFocused").toBool()) << c.type;
        EXPECT_FALSE(clear->isVisible());

        // A click on the padding, left of the symbol, still focuses the field.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(3, 17));
        EXPECT_TRUE(field->property("isFocused").toBool()) << c.type;
        typeText(window, u"о"_s);
        EXPECT_EQ(field->property("text").toString(), u"о"_s) << c.type;
        EXPECT_TRUE(clear->isVisible()) << c.type;

        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*clear));
        EXPECT_EQ(field->property("text").toString(), QString()) << c.type;
        EXPECT_FALSE(clear->isVisible()) << c.type;
        EXPECT_TRUE(field->property("isFocused").toBool()) << c.type;

        typeText(window, u"отчёт"_s);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(field->property("text").toString(), QString()) << c.type;
        EXPECT_FALSE(clear->isVisible()) << c.type;
        EXPECT_EQ(field->property("isFocused").toBool(), c.escapeKeepsFocus) << c.type;

        // The caller's text reaches the field and shows the clear button at once.
        field->setProperty("text", u"x"_s);
        EXPECT_TRUE(clear->isVisible()) << c.type;
    }
}

TEST(KitBehaviour, SegmentedTabsSelectOnlyEnabledTabs)
{
    KitHarness harness;
    auto object = harness.create(R"(
        SegmentedTabs { selection: "a"
            tabs: [{ id: "a", title: "Один" }, { id: "b", title: "Два", badge: 0 },
                   { id: "c", title: "Три", isDisabled: true }] })");
    auto *tabs = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(tabs, nullptr);
    QQuickWindow &window = harness.show(*tabs);
    const qreal w = tabs->width();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(int(w - 20), 17));
    EXPECT_EQ(tabs->property("selection").toString(), u"a"_s);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(int(w / 2), 17));
    EXPECT_EQ(tabs->property("selection").toString(), u"b"_s);

    KitHarness empty;
    auto none = empty.create("SegmentedTabs { tabs: [] }");
    auto *strip = qobject_cast<QQuickItem *>(none.get());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->implicitWidth(), 6);
    EXPECT_EQ(strip->implicitHeight(), 6);
}

TEST(KitBehaviour, RowGroupSeparatorsAndFormMessages)
{
    KitHarness harness;
    auto object = harness.create(R"(
        Column { width: 300
            RowGroup { objectName: "one"; width: 300; ListRow { title: "А" } }
            RowGroup { objectName: "three"; width: 300
                Repeater { model: 3; ListRow { required property int index; title: "Строка " + index } } }
            FormField { objectName: "both"; width: 300; label: "Поле"; hint: "Подсказка"; error: "Ошибка"
                TextInput {} }
            FormField { objectName: "neither"; width: 300; label: "Поле"; TextInput {} }
        })");
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(root, nullptr);
    harness.show(*root, QSize(300, 400));
    EXPECT_EQ(findItem(*root, "one")->property("separatorCount").toInt(), 0);
    EXPECT_EQ(findItem(*root, "three")->property("separatorCount").toInt(), 2);

    QQuickItem *both = findItem(*root, "both");
    const auto *line = findItem(*both, "messageLine");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("text").toString(), u"Ошибка"_s);
    QQuickItem *neither = findItem(*root, "neither");
    EXPECT_FALSE(findItem(*neither, "messageLine")->isVisible());
    // Label, 6 points, the 34-point field, and no empty line after it.
    const qreal label = neither->childItems().first()->height();
    EXPECT_EQ(neither->implicitHeight(), label + 6 + 34);
}

TEST(KitBehaviour, PlaceholderAndPageButtonsFollowTheirActions)
{
    KitHarness harness;
    auto object = harness.create(R"(
        Item { width: 400; height: 400
            property int calls: 0
            EmptyState { objectName: "titleOnly"; title: "Пусто"; actionTitle: "Создать" }
            EmptyState { objectName: "full"; title: "Пусто"; actionTitle: "Создать"
                         action: function() { parent.calls += 1 } }
            ErrorState { objectName: "noRetry"; message: "Ошибка" }
            SectionPage { objectName: "plain"; title: "Раздел" }
            SectionPage { objectName: "back"; title: "Раздел"; backAction: function() { parent.calls += 10 } }
        })");
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(root, nullptr);
    harness.show(*root);
    EXPECT_FALSE(findItem(*findItem(*root, "titleOnly"), "actionButton")->isVisible());
    EXPECT_TRUE(findItem(*findItem(*root, "full"), "actionButton")->isVisible());
    EXPECT_FALSE(findItem(*findItem(*root, "noRetry"), "retryButton")->isVisible());
    EXPECT_FALSE(findItem(*findItem(*root, "plain"), "backButton")->isVisible());
    // Without a back button the title starts at the 32-point margin.
    const QQuickItem *title = findItem(*findItem(*root, "plain"), "pageTitle");
    EXPECT_EQ(title->mapToItem(findItem(*root, "plain"), QPointF(0, 0)).x(), 32);

    QMetaObject::invokeMethod(findItem(*findItem(*root, "full"), "actionButton"), "clicked");
    EXPECT_EQ(root->property("calls").toInt(), 1);
    QTest::keyClick(root->window(), Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(root->property("calls").toInt(), 11);
}

// A control's help shows once the pointer rests on it, and only while it stays; a help with no
// text never shows.
TEST(KitBehaviour, HelpTipShowsWhileThePointerRests)
{
    const struct
    {
        const char *text;
        bool shows;
    } cases[] = {{"Голосовой режим", true}, {"", false}};
    for (const auto &c : cases) {
        KitHarness harness;
        auto object = harness.create(
            QByteArray("Item { width: 200; height: 100\n"
                       "  Item { objectName: \"control\"; x: 10; y: 10; width: 40; height: 30\n"
                       "    HelpTip { objectName: \"tip\"; text: \"") +
            c.text + "\" } } }");
        auto *root = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(root, nullptr);
        QQuickWindow &window = harness.show(*root, QSize(200, 100));
        QObject *tip = root->findChild<QObject *>(u"tip"_s);
        ASSERT_NE(tip, nullptr);
        EXPECT_FALSE(tip->property("shown").toBool());

        QTest::mouseMove(&window, QPoint(150, 80));
        QTest::mouseMove(&window, QPoint(30, 25));
        if (!c.shows) {
            // Well past the tooltip's delay.
            QTest::qWait(1200);
            EXPECT_FALSE(tip->property("shown").toBool());
            continue;
        }
        EXPECT_TRUE(runEventsUntil([&] { return tip->property("shown").toBool(); }));
        QTest::mouseMove(&window, QPoint(150, 80));
        EXPECT_TRUE(runEventsUntil([&] { return !tip->property("shown").toBool(); }));
    }
}

} // namespace
} // namespace velmorix::kit
