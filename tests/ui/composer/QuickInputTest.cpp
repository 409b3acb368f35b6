#include "tests/ui/composer/ComposerHarness.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

class QuickInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object = harness.create(R"(
            Item { id: scene; width: 680; height: 260
                property int submits: 0
                property int dismissals: 0
                property int drops: 0
                ComposerContextStore { id: store; objectName: "store"
                    folders: [{ id: "f1", name: "Сайт", path: "~/work/site" }]
                    folderID: "f1"; place: "thisMac" }
                QuickInputView { objectName: "quick"; width: 640
                    controller: store.controller
                    selection: "выделенный текст"
                    attachments: [{ id: "/a/фото.png", name: "фото.png", isImage: true },
                                  { id: "/a/договор.pdf", name: "договор.pdf", isImage: false }]
                    onSubmit: scene.submits += 1
                    onDismiss: scene.dismissals += 1
                    onDropSelection: scene.drops += 1 }
            })");
        scene = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(scene, nullptr);
        quick = findItem(*scene, "quick");
        window = &harness.show(*scene);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(quick->property("isFocused").toBool());
    }

    int count(const char *name) const { return scene->property(name).toInt(); }

    ComposerHarness harness;
    std::unique_ptr<QObject> object;
    QQuickItem *scene = nullptr;
    QQuickItem *quick = nullptr;
    QQuickWindow *window = nullptr;
};

TEST_F(QuickInput, ReturnSubmitsTypedTextOnlyAndEscapeDismisses)
{
    // A selection and files alone are not enough.
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    quick->setProperty("text", u" \n "_s);
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(count("submits"), 0);

    quick->setProperty("text", QString());
    typeText(*window, u" слово "_s);
    pressKey(*window, Qt::Key_Return, Qt::ShiftModifier, u"\r"_s);
    EXPECT_EQ(quick->property("text").toString(), u" слово \n"_s);
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s, true);
    EXPECT_EQ(count("submits"), 0);
    pressKey(*window, Qt::Key_Return, {}, u"\r"_s);
    EXPECT_EQ(count("submits"), 1);
    // The host reads and clears the text itself.
    EXPECT_EQ(quick->property("text").toString(), u" слово \n"_s);

    pressKey(*window, Qt::Key_Escape);
    EXPECT_EQ(count("dismissals"), 1);
    EXPECT_EQ(quick->property("text").toString(), u" слово \n"_s);
}

TEST_F(QuickInput, SelectionRowChipsAndFolderChip)
{
    auto *row = findItem(*quick, "selectionRow");
    EXPECT_TRUE(row->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {},
                      centreOf(*findItem(*quick, "dropSelectionButton")));
    EXPECT_EQ(count("drops"), 1);
    quick->setProperty("selection", u""_s);
    EXPECT_FALSE(row->isVisible());

    // Ten lines of selection show three.
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << u"строка %1"_s.arg(i);
    quick->setProperty("selection", lines.join(u'\n'));
    auto *text = findItem(*quick, "selectionText");
    EXPECT_EQ(text->property("lineCount").toInt(), 3);
    EXPECT_TRUE(text->property("truncated").toBool());

    const auto chips = itemsNamed(*quick, u"fileChip"_s);
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips.at(0)->property("title").toString(), u"фото.png"_s);
    EXPECT_EQ(chips.at(0)->property("systemImage").toString(), u"photo"_s);
    EXPECT_EQ(chips.at(1)->property("systemImage").toString(), u"doc.text"_s);
    EXPECT_LT(chips.at(0)->x(), chips.at(1)->x());

    auto *store = scene->findChild<QObject *>(u"store"_s);
    auto *folder = findItem(*quick, "folderChip");
    const struct
    {
        const char *place;
        const char *folderID;
        bool shown;
    } cases[] = {{"thisMac", "f1", true}, {"thisMac", "gone", false}, {"cloud", "f1", false}};
    for (const auto &c : cases) {
        store->setProperty("place", QString::fromLatin1(c.place));
        store->setProperty("folderID", QString::fromLatin1(c.folderID));
        EXPECT_EQ(folder->isVisible(), c.shown) << c.place << " " << c.folderID;
    }
    store->setProperty("place", u"thisMac"_s);
    store->setProperty("folderID", u"f1"_s);
    EXPECT_EQ(folder->property("title").toString(), u"~/work/site"_s);
    EXPECT_TRUE(folder->property("isActive").toBool());
}

} // namespace
} // namespace velmorix::ui
