#include "tests/support/CoroutineTesting.h"
#include "tests/ui/composer/ComposerHarness.h"
#include "ui/composer/ComposerContextStore.h"

#include <QtGui/QInputMethodEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// A composer at the bottom of a window, counting what it emits; its context has three models.
constexpr auto composerScene = R"(
    Item { id: scene; width: 640; height: 420
        property int sends: 0
        property int stops: 0
        ComposerContextStore { id: store; objectName: "store"
            models: [{ id: "gpt-5", name: "GPT-5", priceTier: 2 },
                     { id: "anthropic/claude", name: "Claude", priceTier: 3 },
                     { id: "auto", name: "Авто", priceTier: null }]
            modelID: "anthropic/claude" }
        ComposerView { id: composer; objectName: "composer"
            width: parent.width; anchors.bottom: parent.bottom
            controller: store.controller
            onSend: scene.sends += 1
            onStop: scene.stops += 1 }
    })";

class ComposerKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object = harness.create(composerScene);
        scene = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(scene, nullptr);
        composer = findItem(*scene, "composer");
        store = scene->findChild<ComposerContextStore *>(u"store"_s);
        window = &harness.show(*scene);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(composer->property("isFocused").toBool());
    }

    int sends() const { return scene->property("sends").toInt(); }
    QString text() const { return composer->property("text").toString(); }
    void setText(const QString &value) { composer->setProperty("text", value); }
    QQuickItem *edit() const { return findItem(*composer, "textEdit"); }

    ComposerHarness harness;
    std::unique_ptr<QObject> object;
    QQuickItem *scene = nullptr;
    QQuickItem *composer = nullptr;
    ComposerContextStore *store = nullptr;
    QQuickWindow *window = nullptr;
};

TEST_F(ComposerKeys, ReturnAndEnterSendShiftReturnAddsALineCtrlReturnSends)
{
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        int sends;
        QString textAfter;
    } cases[] = {
        {"Return", Qt::Key_Return, {}, false, 1, u"привет"_s},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, 1, u"привет"_s},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, false, 0, u"привет\n"_s},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false, 1, u"привет"_s},
        {"Ctrl+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false, 1,
         u"привет"_s},
        // A held key's repeats never send, nor add lines.
        {"repeated Return", Qt::Key_Return, {}, true, 0, u"привет"_s},
        {"repeated Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, true, 0, u"привет"_s},
        {"Alt+Return", Qt::Key_Return, Qt::AltModifier, false, 0, u"привет"_s},
    };
    for (const auto &c : cases) {
        setText(u"привет"_s);
        edit()->setProperty("cursorPosition", 6);
        const int before = sends();
        pressKey(*window, c.key, c.modifiers, u"\r"_s, c.autoRepeat);
        EXPECT_EQ(sends() - before, c.sends) << c.name;
        // The composer never clears the draft: its owner does.
        EXPECT_EQ(text(), c.textAfter) << c.name;
    }
}

TEST_F(ComposerKeys, TypedTextReachesTheDraftAndBlankDraftsDoNotSend)
{
    typeText(*window, u"Добрый день"_s);
    EXPECT_EQ(text(), u"Добрый день"_s);

    setText(u"  \n \t"_s);
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    pressKey(*window, Qt::Key_Return, Qt::ControlModifier, u"\r"_s);
    EXPECT_EQ(sends(), 0);
    EXPECT_FALSE(findItem(*composer, "sendButton")->isEnabled());

    // An attachment alone is something to send.
    setText(QString());
    composer->setProperty("attachments", QVariantList{QVariantMap{{u"id"_s, u"/tmp/a.pdf"_s},
                                                                  {u"name"_s, u"a.pdf"_s},
                                                                  {u"isImage"_s, false}}});
    EXPECT_TRUE(findItem(*composer, "sendButton")->isEnabled());
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(sends(), 1);
}

TEST_F(ComposerKeys, ReturnWhileAnInputMethodComposesSendsNothing)
{
    QInputMethodEvent composing(u"при"_s, {});
    QCoreApplication::sendEvent(edit(), &composing);
    EXPECT_TRUE(edit()->property("inputMethodComposing").toBool());
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(sends(), 0);

    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(u"привет"_s);
    QCoreApplication::sendEvent(edit(), &commit);
    EXPECT_EQ(text(), u"привет"_s);
    EXPECT_FALSE(edit()->property("inputMethodComposing").toBool());
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(sends(), 1);
}

TEST_F(ComposerKeys, RunningTurnShowsStopAndReturnWaitsForAnAnswerOnly)
{
    auto *send = findItem(*composer, "sendButton");
    auto *stop = findItem(*composer, "stopButton");
    setText(u"ещё вопрос"_s);
    composer->setProperty("isRunning", true);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_FALSE(send->isVisible());
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    pressKey(*window, Qt::Key_Return, Qt::ControlModifier, u"\r"_s);
    EXPECT_EQ(sends(), 0);
    EXPECT_EQ(text(), u"ещё вопрос"_s);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(*stop));
    EXPECT_EQ(scene->property("stops").toInt(), 1);

    // Waiting for an answer: typing turns stop into send, and Return answers.
    composer->setProperty("isAwaitingAnswer", true);
    EXPECT_TRUE(send->isVisible());
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(sends(), 1);
    setText(u" "_s);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_FALSE(send->isVisible());
}

TEST_F(ComposerKeys, DictationReplacesFieldAndButtonsThenGivesFocusBack)
{
    composer->setProperty("isDictating", true);
    EXPECT_FALSE(findItem(*composer, "textField")->isVisible());
    EXPECT_FALSE(findItem(*composer, "sendButton")->isVisible());
    EXPECT_FALSE(findItem(*composer, "stopButton")->isVisible());
    composer->setProperty("isDictating", false);
    EXPECT_TRUE(findItem(*composer, "textField")->isVisible());
    EXPECT_TRUE(composer->property("isFocused").toBool());
}

// Return held on the model list picks one model and closes the list; the repeats that then
// reach the text field send nothing.
TEST_F(ComposerKeys, ReturnHeldInTheModelListPicksOnceAndNeverSends)
{
    setText(u"черновик"_s);
    auto *button = findItem(*composer, "modelButton");
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(*button));
    ASSERT_TRUE(
        runEventsUntil([&] { return button->property("isModelPickerPresented").toBool(); }));
    auto *list = scene->findChild<QQuickItem *>(u"modelPickerList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->hasActiveFocus());
    // The model in use is highlighted first.
    EXPECT_EQ(list->property("highlightedID").toString(), u"anthropic/claude"_s);

    pressKey(*window, Qt::Key_Down);
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    for (int i = 0; i < 5; ++i)
        pressKey(*window, Qt::Key_Return, {}, u"\r"_s, true);
    EXPECT_EQ(store->writeCount(), 1);
    EXPECT_EQ(store->context().modelID, u"auto"_s);
    EXPECT_FALSE(button->property("isModelPickerPresented").toBool());
    EXPECT_EQ(sends(), 0);
    EXPECT_EQ(text(), u"черновик"_s);

    // The field has the keyboard again: a fresh Return sends.
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(sends(), 1);
}

TEST_F(ComposerKeys, ModelListKeysAndClicks)
{
    auto *button = findItem(*composer, "modelButton");
    const auto open = [&] {
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(*button));
        EXPECT_TRUE(
            runEventsUntil([&] { return button->property("isModelPickerPresented").toBool(); }));
        return scene->findChild<QQuickItem *>(u"modelPickerList"_s);
    };
    const auto closed = [&] {
        return runEventsUntil([&] { return !button->property("isModelPickerPresented").toBool(); });
    };

    // Escape leaves without writing.
    open();
    pressKey(*window, Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_EQ(store->writeCount(), 0);

    // Home and Up stay at the top; End goes to the last; Space picks.
    QQuickItem *list = open();
    pressKey(*window, Qt::Key_Home);
    pressKey(*window, Qt::Key_Up);
    EXPECT_EQ(list->property("highlightedID").toString(), u"gpt-5"_s);
    pressKey(*window, Qt::Key_End);
    pressKey(*window, Qt::Key_Down);
    EXPECT_EQ(list->property("highlightedID").toString(), u"auto"_s);
    pressKey(*window, Qt::Key_Space, {}, u" "_s);
    EXPECT_TRUE(closed());
    EXPECT_EQ(store->context().modelID, u"auto"_s);

    // A click on a row picks it, the model already in use included.
    list = open();
    const auto rows = itemsNamed(*list, u"modelRow"_s);
    ASSERT_EQ(rows.size(), 3);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(*rows.at(2)));
    EXPECT_TRUE(closed());
    EXPECT_EQ(store->writeCount(), 2);
    EXPECT_EQ(store->context().modelID, u"auto"_s);
}

TEST_F(ComposerKeys, InterceptorTakesTheOfferInsteadOfTheList)
{
    auto intercepted = harness.create(R"(
        Item { width: 640; height: 300
            property var offer: null
            ComposerContextStore { id: store; objectName: "store"
                models: [{ id: "a", name: "Альфа" }, { id: "b", name: "Бета" }]; modelID: "zzz" }
            ComposerView { objectName: "composer"; width: parent.width; anchors.bottom: parent.bottom
                controller: store.controller
                modelPickerInterceptor: function(offer) { parent.offer = offer } }
        })");
    auto *root = qobject_cast<QQuickItem *>(intercepted.get());
    ASSERT_NE(root, nullptr);
    QQuickWindow &shown = harness.show(*root);
    auto *button = findItem(*root, "modelButton");
    QTest::mouseClick(&shown, Qt::LeftButton, {}, centreOf(*button));
    EXPECT_FALSE(button->property("isModelPickerPresented").toBool());
    const QJSValue offer = root->property("offer").value<QJSValue>();
    ASSERT_TRUE(offer.isObject());
    EXPECT_EQ(offer.property(u"models"_s).property(u"length"_s).toInt(), 2);
    // The first model is shown, and named as the selection, while modelID stays as it was.
    EXPECT_EQ(offer.property(u"selectedID"_s).toString(), u"a"_s);
    auto *held = root->findChild<ComposerContextStore *>(u"store"_s);
    EXPECT_EQ(held->context().modelID, u"zzz"_s);
    offer.property(u"select"_s).call({u"b"_s});
    EXPECT_EQ(held->context().modelID, u"b"_s);
}

} // namespace
} // namespace velmorix::ui
