#include "tests/ui/shell/ShellHarness.h"

#include <QtCore/QVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// The root view over the fake app model, shown in a window.
class ShellScene : public ::testing::Test
{
protected:
    void show(const QByteArray &setup = {})
    {
        object = harness.create(rootScene(setup));
        page = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(page, nullptr);
        fake = page->findChild<QObject *>(u"fake"_s);
        ASSERT_NE(fake, nullptr);
        window = &harness.show(*page);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // By the item tree, or among the objects for what popups hold.
    QQuickItem *item(const char *name) const
    {
        QQuickItem *found = shellItem(*page, QString::fromLatin1(name));
        return found ? found : page->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    QObject *named(const char *name) const
    {
        return page->findChild<QObject *>(QString::fromLatin1(name));
    }
    QStringList calls() const { return fake->property("calls").toStringList(); }
    // The calls that change chats, leaving out selections.
    QStringList chatEdits() const
    {
        QStringList edits = calls();
        edits.removeIf([](const QString &call) { return call.startsWith(u"setSelection"); });
        return edits;
    }
    void set(const char *property, const QVariant &value) const
    {
        fake->setProperty(property, value);
        QCoreApplication::processEvents();
    }
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) const
    {
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(window, button, {}, shellCentre(*target));
    }
    bool waitOpen(const char *popup, bool open = true) const
    {
        QObject *holder = named(popup);
        return holder &&
               runEventsUntil([&] { return holder->property("opened").toBool() == open; });
    }

    ShellHarness harness;
    std::unique_ptr<QObject> object;
    QQuickItem *page = nullptr;
    QObject *fake = nullptr;
    QQuickWindow *window = nullptr;
};

TEST_F(ShellScene, RoutesToExactlyTheScreenOfTheModel)
{
    show(R"(fake.screen = "launching")");
    EXPECT_TRUE(item("welcomeView")->isVisible());
    EXPECT_EQ(item("signInLoader")->property("item").value<QObject *>(), nullptr);
    EXPECT_EQ(item("mainWindow"), nullptr);

    set("screen", u"signIn"_s);
    EXPECT_FALSE(item("welcomeView")->isVisible());
    ASSERT_NE(item("signInView"), nullptr);
    EXPECT_EQ(item("mainWindow"), nullptr);

    set("screen", u"main"_s);
    EXPECT_EQ(item("signInLoader")->property("item").value<QObject *>(), nullptr);
    ASSERT_NE(item("mainWindow"), nullptr);
    // The window's title is the chat's.
    set("chatTitle", u"Годовой отчёт"_s);
    EXPECT_EQ(window->title(), u"Годовой отчёт"_s);
}

struct PhaseCase
{
    const char *name;
    const char *phase;
    bool addressValid;
    const char16_t *buttonText;
    bool buttonEnabled;
    bool busy;
    bool cancel;
    bool failure;
};

class SignInPhases : public ShellScene, public ::testing::WithParamInterface<PhaseCase>
{};

TEST_P(SignInPhases, ShowTheirTextsAndSignInByReturnOnlyWithAValidAddress)
{
    const PhaseCase &c = GetParam();
    show(QByteArray("fake.screen = \"signIn\"; fake.signInPhase = \"") + c.phase +
         "\"; fake.signInMessage = \"Не удалось войти.\"; fake.canSignIn = " +
         (c.addressValid ? "true" : "false"));
    QQuickItem *button = item("signInButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), QString::fromUtf16(c.buttonText));
    EXPECT_EQ(button->isEnabled(), c.buttonEnabled);
    EXPECT_EQ(item("signInOrb")->isVisible(), c.busy);
    EXPECT_EQ(item("cancelButton")->isVisible(), c.cancel);
    EXPECT_EQ(item("failureText")->isVisible(), c.failure);
    EXPECT_TRUE(item("browserNote")->isVisible());

    shellKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(calls().count(u"signIn"_s), c.buttonEnabled ? 1 : 0);
    if (c.cancel) {
        click(item("cancelButton"));
        EXPECT_EQ(calls().count(u"cancelSignIn"_s), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, SignInPhases,
    ::testing::Values(
        PhaseCase{"Idle", "idle", true, u"Войти", true, false, false, false},
        PhaseCase{"IdleInvalid", "idle", false, u"Войти", false, false, false, false},
        PhaseCase{"Waiting", "waitingForBrowser", true, u"Ждём вход в браузере…", false, true, true,
                  false},
        PhaseCase{"Finishing", "finishing", true, u"Завершаем вход…", false, true, false, false},
        PhaseCase{"Failed", "failed", true, u"Войти", true, false, false, true},
        PhaseCase{"FailedInvalid", "failed", false, u"Войти", false, false, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShellScene, TheAddressFieldOpensClosedAndShowsTheHintForAnInvalidAddress)
{
    show(R"(fake.screen = "signIn"; fake.serverInput = ""; fake.canSignIn = false)");
    EXPECT_FALSE(item("serverBlock")->isVisible());
    EXPECT_EQ(item("addressLabel")->property("text").toString(), u"Адрес сервера"_s);
    click(item("addressButton"));
    ASSERT_TRUE(item("serverBlock")->isVisible());
    EXPECT_TRUE(item("addressHint")->isVisible());
    EXPECT_EQ(item("addressHint")->property("text").toString(),
              u"Нужен адрес вида velmorix.example. Без шифрования — только localhost."_s);
    EXPECT_TRUE(runEventsUntil([&] { return item("addressChevron")->rotation() == 180; }));

    // Typing reaches the model at once.
    click(item("addressField"));
    for (const QChar c : u"localhost"_s)
        shellKey(*window, Qt::Key_unknown, {}, QString(c));
    EXPECT_EQ(fake->property("serverInput").toString(), u"localhost"_s);
    set("canSignIn", true);
    EXPECT_FALSE(item("addressHint")->isVisible());

    // A failure's text from the server is plain text, whatever it looks like.
    set("signInMessage", u"<b>Сбой</b> <img src=\"http://127.0.0.1:9/x.png\">"_s);
    set("signInPhase", u"failed"_s);
    QQuickItem *failure = item("failureText");
    EXPECT_EQ(failure->property("textFormat").toInt(), 0 /* Text.PlainText */);
    EXPECT_EQ(failure->property("text").toString(),
              u"<b>Сбой</b> <img src=\"http://127.0.0.1:9/x.png\">"_s);
}

struct DotCase
{
    const char *name;
    int pending;
    bool inspectorPresented;
    bool hasInspector;
    bool button;
    bool dot;
};

class InspectorDot : public ShellScene, public ::testing::WithParamInterface<DotCase>
{};

TEST_P(InspectorDot, ShowsOnlyWhileRequestsWaitBehindAHiddenInspector)
{
    const DotCase &c = GetParam();
    object = harness.create(QByteArray("MainWindowView { width: 900; height: 600\n") +
                            "sidebarSuiteName: \"shell-tests\"\n" +
                            "pendingRequests: " + QByteArray::number(c.pending) +
                            "; isInspectorPresented: " + (c.inspectorPresented ? "true" : "false") +
                            "; hasInspector: " + (c.hasInspector ? "true" : "false") + " }");
    page = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(page, nullptr);
    harness.show(*page);
    EXPECT_EQ(item("inspectorButton")->isVisible(), c.button);
    EXPECT_TRUE(runEventsUntil([&] { return item("pendingDot")->isVisible() == c.dot; }));
}

INSTANTIATE_TEST_SUITE_P(Counts, InspectorDot,
                         ::testing::Values(DotCase{"None", 0, false, true, true, false},
                                           DotCase{"Waiting", 3, false, true, true, true},
                                           DotCase{"InspectorShown", 3, true, true, true, false},
                                           DotCase{"NoInspector", 3, false, false, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShellScene, WaitingRequestsOpenTheInspectorAndNoneLeftLeavesIt)
{
    show();
    set("pendingRequestCount", 2);
    EXPECT_TRUE(fake->property("isInspectorPresented").toBool());
    set("pendingRequestCount", 0);
    EXPECT_TRUE(fake->property("isInspectorPresented").toBool());
    set("isInspectorPresented", false);
    set("pendingRequestCount", 2);
    set("pendingRequestCount", 3);
    EXPECT_TRUE(fake->property("isInspectorPresented").toBool());
}

TEST_F(ShellScene, TheAlertShowsTheTextPlainAndIsDismissedThroughTheModel)
{
    show();
    set("alert", u"<i>Выберите папку</i>"_s);
    ASSERT_TRUE(waitOpen("alert"));
    EXPECT_EQ(item("alertMessage")->property("text").toString(), u"<i>Выберите папку</i>"_s);
    EXPECT_EQ(item("alertMessage")->property("textFormat").toInt(), 0 /* Text.PlainText */);
    shellKey(*window, Qt::Key_Escape);
    EXPECT_TRUE(waitOpen("alert", false));
    EXPECT_EQ(calls(), QStringList{u"dismissAlert"_s});
    EXPECT_EQ(fake->property("alert").toString(), QString());
}

TEST_F(ShellScene, ADeviceLeadsToTheSettingsAndLeavesNoSelection)
{
    show();
    QMetaObject::invokeMethod(fake, "setSelection", Q_ARG(QVariant, u"device"_s),
                              Q_ARG(QVariant, u"this"_s));
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls().contains(u"openSettings"_s));
    EXPECT_EQ(fake->property("selectionKind").toString(), QString());
}

// The sidebar over two chats of today, one pinned.
constexpr auto chats = R"(
    fake.sidebar.chats = [
        { id: "c1", title: "План", updatedAt: Date.now(), isPinned: false },
        { id: "c2", title: "Отчёт", updatedAt: Date.now(), isPinned: true, isRunning: true }])";

TEST_F(ShellScene, TheContextMenuPinsAndDeletesOnlyAfterAClickOnConfirm)
{
    show(chats);
    QQuickItem *plan = item("row:chat:c1");
    ASSERT_NE(plan, nullptr);

    click(plan, Qt::RightButton);
    ASSERT_TRUE(runEventsUntil(
        [&] { return plan->findChild<QObject *>(u"chatMenu"_s)->property("opened").toBool(); }));
    shellKey(*window, Qt::Key_Down);
    shellKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(chatEdits(), QStringList{u"togglePin:c1"_s});

    // "Удалить…", then Return: the confirmation cancels.
    const auto askToDelete = [&] {
        click(plan, Qt::RightButton);
        ASSERT_TRUE(runEventsUntil([&] {
            return plan->findChild<QObject *>(u"chatMenu"_s)->property("opened").toBool();
        }));
        shellKey(*window, Qt::Key_Down);
        shellKey(*window, Qt::Key_Down);
        shellKey(*window, Qt::Key_Return, {}, u"\r"_s);
        ASSERT_TRUE(waitOpen("deleteDialog"));
    };
    askToDelete();
    EXPECT_EQ(named("deleteDialog")->property("title").toString(), u"Удалить чат «План»?"_s);
    shellKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_TRUE(waitOpen("deleteDialog", false));
    EXPECT_EQ(chatEdits(), QStringList{u"togglePin:c1"_s});

    askToDelete();
    click(named("deleteDialog")->findChild<QQuickItem *>(u"confirmButton"_s));
    EXPECT_TRUE(waitOpen("deleteDialog", false));
    EXPECT_EQ(chatEdits(), (QStringList{u"togglePin:c1"_s, u"deleteChat:c1"_s}));
}

TEST_F(ShellScene, CtrlNStartsANewChatAndRowsSelectChats)
{
    show(chats);
    shellKey(*window, Qt::Key_N, Qt::ControlModifier, u"\x0e"_s);
    EXPECT_EQ(calls(), QStringList{u"startNewChat"_s});
    click(item("row:chat:c2"));
    EXPECT_EQ(calls().last(), u"setSelection:chat:c2"_s);
    // The pinned chat that runs shows the pulse and no pin.
    QQuickItem *running = item("row:chat:c2");
    EXPECT_TRUE(shellItem(*running, u"runningMark"_s)->isVisible());
    EXPECT_FALSE(shellItem(*running, u"pinMark"_s)->isVisible());
}

TEST_F(ShellScene, SigningOutAsksFirstAndReturnNeverConfirms)
{
    show();
    click(item("avatar"));
    ASSERT_TRUE(waitOpen("accountPopover"));
    EXPECT_EQ(item("initials")->property("text").toString(), u"АП"_s);
    shellKey(*window, Qt::Key_Down);
    shellKey(*window, Qt::Key_Down);
    shellKey(*window, Qt::Key_Return, {}, u"\r"_s);
    ASSERT_TRUE(waitOpen("signOutDialog"));
    shellKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_TRUE(waitOpen("signOutDialog", false));
    EXPECT_FALSE(calls().contains(u"signOut"_s));
}

TEST(PulseDot, StaysStillUnderReducedMotion)
{
    for (const bool reduce : {true, false}) {
        ShellHarness harness;
        harness.desktop.set(false, reduce);
        auto dot = harness.create("PulseDot {}");
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->property("pulsing").toBool(), !reduce);
    }
}

TEST_F(ShellScene, DraggingTheEdgeResizesTheSidebarAndKeepsTheWidth)
{
    show();
    QQuickItem *handle = item("resizeHandle");
    ASSERT_NE(handle, nullptr);
    QQuickItem *sidebar = item("sidebarColumn");
    const double before = sidebar->width();
    const QPoint start = shellCentre(*handle);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(30, 0));
    QTest::mouseMove(window, start + QPoint(40, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(40, 0));
    EXPECT_DOUBLE_EQ(sidebar->width(), std::min(before + 40, 360.0));
}

} // namespace
} // namespace velmorix::ui
