#include "tests/support/CoroutineTesting.h"
#include "tests/ui/composer/ComposerHarness.h"
#include "ui/composer/ComposerContextStore.h"
#include "ui/composer/ComposerRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// A chat on this computer in a chosen folder, asking for permission, masking on with a failed
// save still reported.
constexpr auto dialogScene = R"(
    Item { id: scene; width: 640; height: 520
        ComposerContextStore { id: store; objectName: "store"
            canChangePlace: true; isLocalWorkAvailable: true
            folders: [{ id: "f1", name: "Документы", path: "~/Документы" }]
            folderID: "f1"; place: "thisMac"
            mode: "ask"; availableModes: ["plan", "ask", "full"]
            maskingAvailable: true; maskingOn: true
            maskingFailure: "Не удалось сохранить маскирование" }
        property int folderRequests: 0
        ComposerView { objectName: "composer"; width: parent.width; anchors.bottom: parent.bottom
            controller: store.controller
            onChooseFolder: scene.folderRequests += 1 }
    })";

class ComposerDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object = harness.create(dialogScene);
        scene = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(scene, nullptr);
        store = scene->findChild<ComposerContextStore *>(u"store"_s);
        window = &harness.show(*scene);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    QObject *named(const char *name) const
    {
        return scene->findChild<QObject *>(QString::fromLatin1(name));
    }

    // The named item inside the named popup.
    QQuickItem *inside(const char *popup, const char *name) const
    {
        QObject *holder = named(popup);
        return holder ? holder->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }

    bool isOpen(const char *popup) const { return isOpen(named(popup)); }
    static bool isOpen(const QObject *popup) { return popup->property("opened").toBool(); }
    bool waitOpen(const char *popup, bool open = true) const
    {
        return waitOpen(named(popup), open);
    }
    static bool waitOpen(const QObject *popup, bool open = true)
    {
        return runEventsUntil([&] { return isOpen(popup) == open; });
    }
    // The menu of a strip menu control.
    QObject *menuOf(const char *control) const
    {
        return named(control)->findChild<QObject *>(u"stripMenu"_s);
    }

    void click(QQuickItem *item) { QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(*item)); }

    // Opens the mode menu and chooses its last entry (full access) with the keyboard.
    void chooseFullAccess(bool autoRepeatAfter = false)
    {
        click(qobject_cast<QQuickItem *>(named("modeMenu")));
        ASSERT_TRUE(waitOpen(menuOf("modeMenu")));
        for (int i = 0; i < 3; ++i)
            pressKey(*window, Qt::Key_Down);
        pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
        if (autoRepeatAfter) {
            for (int i = 0; i < 4; ++i)
                pressKey(*window, Qt::Key_Return, {}, u"\r"_s, true);
        }
    }

    ComposerHarness harness;
    std::unique_ptr<QObject> object;
    QQuickItem *scene = nullptr;
    ComposerContextStore *store = nullptr;
    QQuickWindow *window = nullptr;
};

TEST_F(ComposerDialogs, FullAccessIsTakenOnlyByTheConfirmButton)
{
    // Return held: the menu takes full access once, then the confirmation cancels on the repeat.
    chooseFullAccess(true);
    EXPECT_TRUE(waitOpen("fullAccessConfirmation", false));
    EXPECT_EQ(store->context().mode, PermissionMode::ask);
    EXPECT_EQ(store->writeCount(), 0);

    chooseFullAccess();
    ASSERT_TRUE(waitOpen("fullAccessConfirmation"));
    EXPECT_EQ(inside("fullAccessConfirmation", "dialogTitle")->property("text").toString(),
              u"Разрешить всё?"_s);
    EXPECT_EQ(inside("fullAccessConfirmation", "dialogMessage")->property("text").toString(),
              composer::fullAccessMessage(false));
    pressKey(*window, Qt::Key_Escape);
    EXPECT_TRUE(waitOpen("fullAccessConfirmation", false));
    EXPECT_EQ(store->context().mode, PermissionMode::ask);

    chooseFullAccess();
    ASSERT_TRUE(waitOpen("fullAccessConfirmation"));
    pressKey(*window, Qt::Key_Enter, Qt::KeypadModifier, u"\r"_s);
    EXPECT_TRUE(waitOpen("fullAccessConfirmation", false));
    EXPECT_EQ(store->writeCount(), 0);

    chooseFullAccess();
    ASSERT_TRUE(waitOpen("fullAccessConfirmation"));
    click(inside("fullAccessConfirmation", "confirmButton"));
    EXPECT_TRUE(waitOpen("fullAccessConfirmation", false));
    EXPECT_EQ(store->context().mode, PermissionMode::full);
    EXPECT_EQ(store->writeCount(), 1);

    // Leaving full access asks nothing.
    click(qobject_cast<QQuickItem *>(named("modeMenu")));
    ASSERT_TRUE(waitOpen(menuOf("modeMenu")));
    pressKey(*window, Qt::Key_Down);
    pressKey(*window, Qt::Key_Down);
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_FALSE(isOpen("fullAccessConfirmation"));
    EXPECT_EQ(store->context().mode, PermissionMode::ask);
}

TEST_F(ComposerDialogs, FullAccessForTheDefaultFolderNamesEveryChatWithoutAFolder)
{
    store->setPlace(u"conversation"_s);
    store->setDefaultFolderPath(u"~/Velmorix"_s);
    ASSERT_TRUE(qobject_cast<QQuickItem *>(named("modeMenu"))->isVisible());
    chooseFullAccess();
    ASSERT_TRUE(waitOpen("fullAccessConfirmation"));
    EXPECT_TRUE(inside("fullAccessConfirmation", "dialogMessage")
                    ->property("text")
                    .toString()
                    .endsWith(u"Режим будет действовать во всех чатах без выбранной папки."_s));

    // A cloud chat offers no mode menu, default folder or not.
    pressKey(*window, Qt::Key_Escape);
    store->setPlace(u"cloud"_s);
    EXPECT_FALSE(qobject_cast<QQuickItem *>(named("modeMenu"))->isVisible());
}

TEST_F(ComposerDialogs, MaskingTurnsOnAtOnceAndOffOnlyByAgreeing)
{
    auto *control = qobject_cast<QQuickItem *>(named("maskingControl"));
    auto *failure = qobject_cast<QQuickItem *>(named("maskingFailure"));
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->property("text").toString(), u"Не удалось сохранить маскирование"_s);

    click(control);
    ASSERT_TRUE(waitOpen("maskingConfirmation"));
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_TRUE(waitOpen("maskingConfirmation", false));
    EXPECT_TRUE(store->context().masking.isOn);

    click(control);
    ASSERT_TRUE(waitOpen("maskingConfirmation"));
    EXPECT_EQ(inside("maskingConfirmation", "confirmButton")->property("text").toString(),
              u"Согласен"_s);
    click(inside("maskingConfirmation", "confirmButton"));
    EXPECT_TRUE(waitOpen("maskingConfirmation", false));
    EXPECT_EQ(store->context().masking,
              (MaskingChoice{true, false, u"Не удалось сохранить маскирование"_s}));
    EXPECT_EQ(store->writeCount(), 1);

    click(control);
    EXPECT_FALSE(isOpen("maskingConfirmation"));
    EXPECT_TRUE(store->context().masking.isOn);
    EXPECT_EQ(store->writeCount(), 2);

    store->setMaskingAvailable(false);
    EXPECT_FALSE(control->isVisible());
}

TEST_F(ComposerDialogs, FolderMenuChoosesClearsAndAsksForAnother)
{
    auto *menu = qobject_cast<QQuickItem *>(named("folderMenu"));
    ASSERT_NE(menu, nullptr);
    const auto choose = [&](int downs) {
        click(menu);
        ASSERT_TRUE(waitOpen(menuOf("folderMenu")));
        for (int i = 0; i < downs; ++i)
            pressKey(*window, Qt::Key_Down);
        pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
        EXPECT_TRUE(waitOpen(menuOf("folderMenu"), false));
    };
    EXPECT_EQ(menu->property("title").toString(), u"Документы"_s);

    // The folder, a divider, "Без папки": the arrows pass over dividers.
    choose(2);
    EXPECT_EQ(store->context().place, ExecutionPlace::conversation);
    EXPECT_EQ(store->context().folderID, u"f1"_s);
    EXPECT_EQ(menu->property("title").toString(), u"Выбрать папку"_s);
    EXPECT_FALSE(qobject_cast<QQuickItem *>(named("modeMenu"))->isVisible());

    choose(1);
    EXPECT_EQ(store->context().place, ExecutionPlace::thisMac);
    EXPECT_EQ(store->writeCount(), 2);

    // "Другая папка…" is last and asks the owner.
    choose(4);
    EXPECT_EQ(scene->property("folderRequests").toInt(), 1);
    EXPECT_EQ(store->writeCount(), 2);
}

} // namespace
} // namespace velmorix::ui
