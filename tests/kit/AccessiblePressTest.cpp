#include "tests/kit/KitHarness.h"

#include <QtGui/QAccessible>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::kit {
namespace {

// Runs the item's accessible press action, as a screen reader's "activate" does over AT-SPI.
void pressAccessibly(QQuickItem &item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&item);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Every button of the design and the kit: a screen reader sees a button with its text or help
// as its name, and pressing it does what a click does, only while it is enabled.
TEST(AccessiblePress, ButtonsPressAsAClickDoesOnlyWhileEnabled)
{
    const struct
    {
        const char *qml;
        QString name;
    } cases[] = {
        {"GhostButton { Accessible.name: \"Боковая панель\" }", u"Боковая панель"_s},
        {"PressableButton { Accessible.name: \"Отправить\" }", u"Отправить"_s},
        {"PrimaryButton { text: \"Войти\" }", u"Войти"_s},
        {"SecondaryButton { text: \"Отмена\" }", u"Отмена"_s},
        {"DialogButton { text: \"Удалить\" }", u"Удалить"_s},
        {"IconButton { help: \"Закрыть\"; systemImage: \"xmark\" }", u"Закрыть"_s},
        {"SidebarRow { Accessible.name: \"План релиза\" }", u"План релиза"_s},
    };
    for (const auto &c : cases) {
        KitHarness harness;
        const QByteArray qml = "Item { property int clicks: 0\n" + QByteArray(c.qml).chopped(1) +
                               "; objectName: \"button\"; onClicked: parent.clicks += 1 } }";
        auto object = harness.create(qml);
        auto *root = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(root, nullptr) << c.qml;
        QQuickItem *button = findItem(*root, "button");
        ASSERT_NE(button, nullptr) << c.qml;

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr) << c.qml;
        EXPECT_EQ(accessible->role(), QAccessible::Button) << c.qml;
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name) << c.qml;

        pressAccessibly(*button);
        EXPECT_EQ(root->property("clicks").toInt(), 1) << c.qml;
        button->setEnabled(false);
        pressAccessibly(*button);
        EXPECT_EQ(root->property("clicks").toInt(), 1) << c.qml;
    }
}

// The buttons inside kit pieces act as their clicks do.
TEST(AccessiblePress, ButtonsInsideKitPiecesFollowTheirActions)
{
    KitHarness harness;
    auto object = harness.create(R"(
        Item { width: 400; height: 400
            property int calls: 0
            SearchField { objectName: "search"; text: "отчёт" }
            ListRow { objectName: "row"; title: "Строка"; action: function() { parent.calls += 1 } }
            SidebarNote { objectName: "note"; text: "Пусто"; actionTitle: "Создать"
                          action: function() { parent.calls += 10 } }
            SegmentedTabs { objectName: "tabs"; selection: "a"
                            tabs: [{ id: "a", title: "Один" }, { id: "b", title: "Два" }] }
        })");
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(root, nullptr);
    harness.show(*root);

    QQuickItem *search = findItem(*root, "search");
    pressAccessibly(*findItem(*search, "clearButton"));
    EXPECT_EQ(search->property("text").toString(), QString());
    pressAccessibly(*findItem(*findItem(*root, "row"), "rowButton"));
    EXPECT_EQ(root->property("calls").toInt(), 1);
    pressAccessibly(*findItem(*findItem(*root, "note"), "noteAction"));
    EXPECT_EQ(root->property("calls").toInt(), 11);

    QQuickItem *tabs = findItem(*root, "tabs");
    for (QQuickItem *tab : itemsUnder(*tabs)) {
        if (tab->property("text").toString() == u"Два"_s)
            pressAccessibly(*tab);
    }
    EXPECT_EQ(tabs->property("selection").toString(), u"b"_s);
}

} // namespace
} // namespace velmorix::kit
