#include "tests/support/CoroutineTesting.h"
#include "tests/ui/composer/ComposerHarness.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// A composer whose folder control explains at length why no folder can be used, with six
// models, at the top or at the bottom of a 600-point window.
QByteArray scene(const char *edge)
{
    return QByteArray(R"(
        Item { id: scene; width: 640; height: 600
            property int folderRequests: 0
            property var removed: null
            ComposerContextStore { id: store
                canChangePlace: true; isLocalWorkAvailable: false
                localWorkHint: "Работа с папками выключена администратором. ".repeat(10)
                models: [{ id: "a", name: "Альфа" }, { id: "b", name: "Бета" },
                         { id: "c", name: "Гамма" }, { id: "d", name: "Дельта" },
                         { id: "e", name: "Эпсилон" }, { id: "f", name: "Дзета" }] }
            ComposerView { objectName: "composer"; width: parent.width
                anchors.EDGE: parent.EDGE
                controller: store.controller
                attachments: [{ id: "/a/схема.png", name: "схема.png", isImage: true },
                              { id: "/a/отчёт.pdf", name: "отчёт.pdf", isImage: false }]
                onChooseFolder: scene.folderRequests += 1
                onRemoveAttachment: (attachment) => scene.removed = attachment }
        })")
        .replace("EDGE", edge);
}

TEST(ComposerPopups, ListAndExplanationOpenAboveOnlyWithoutRoomBelow)
{
    const struct
    {
        const char *edge;
        bool above;
    } cases[] = {{"top", false}, {"bottom", true}};
    for (const auto &c : cases) {
        ComposerHarness harness;
        auto object = harness.create(scene(c.edge));
        auto *root = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(root, nullptr);
        QQuickWindow &window = harness.show(*root);
        for (const auto &[control, popup] :
             {std::pair{"modelButton", "modelPopover"},
              std::pair{"unavailableFolderButton", "folderExplanation"}}) {
            auto *button = findItem(*root, control);
            QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*button));
            QObject *opened = button->findChild<QObject *>(QString::fromLatin1(popup));
            ASSERT_NE(opened, nullptr) << popup;
            ASSERT_TRUE(runEventsUntil([&] { return opened->property("opened").toBool(); }));
            EXPECT_EQ(opened->property("opensAbove").toBool(), c.above) << c.edge << " " << popup;
            // Above or below, the card stays inside the window.
            auto *card = opened->property("contentItem").value<QQuickItem *>();
            const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            EXPECT_GE(shown.top(), 0) << c.edge << " " << popup;
            EXPECT_LE(shown.bottom(), 600) << c.edge << " " << popup;
            pressKey(window, Qt::Key_Escape);
            ASSERT_TRUE(runEventsUntil([&] { return !opened->property("visible").toBool(); }));
        }
        // Explaining never asks for a folder.
        EXPECT_EQ(root->property("folderRequests").toInt(), 0);
    }
}

TEST(ComposerPopups, ChipsShowTheirKindAndRemoveTheirOwnAttachment)
{
    ComposerHarness harness;
    auto object = harness.create(scene("bottom"));
    auto *root = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(root, nullptr);
    QQuickWindow &window = harness.show(*root);
    const auto symbols = itemsNamed(*findItem(*root, "composer"), u"chipSymbol"_s);
    ASSERT_EQ(symbols.size(), 2);
    EXPECT_EQ(symbols.at(0)->property("name").toString(), u"photo"_s);
    EXPECT_EQ(symbols.at(1)->property("name").toString(), u"doc.text"_s);

    const auto removes = itemsNamed(*findItem(*root, "composer"), u"removeButton"_s);
    ASSERT_EQ(removes.size(), 2);
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*removes.at(1)));
    const QVariantMap removed = root->property("removed").toMap();
    EXPECT_EQ(removed.value(u"id"_s).toString(), u"/a/отчёт.pdf"_s);
    // The composer leaves its attachments to its owner.
    EXPECT_EQ(findItem(*root, "composer")->property("attachments").toList().size(), 2);
}

} // namespace
} // namespace velmorix::ui
