#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"
#include "tests/ui/composer/ComposerHarness.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::ui {
namespace {

// Every text item showing `text`, and whether each shows it as plain text.
QList<QQuickItem *> textsShowing(QQuickItem &root, const QString &text)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : QList<QQuickItem *>{&root} + itemsUnder(root)) {
        const QByteArray type = item->metaObject()->className();
        if (type.startsWith("QQuickText") && !type.startsWith("QQuickTextEdit") &&
            item->property("text").toString().contains(text))
            found.append(item);
    }
    return found;
}

// Names that come from outside (a model's, a file's, a folder's, another program's selection)
// are shown as they are: markup in them is text, and nothing is fetched for it.
TEST(PlainText, OutsideNamesShowLiterallyAndFetchNothing)
{
    ServerDouble server;
    const QString payload = u"<img src=http://127.0.0.1:%1/p>"_s.arg(server.port());
    QByteArray qml = R"(
        Item { id: scene; width: 700; height: 760
            ComposerContextStore { id: store
                canChangePlace: true; isLocalWorkAvailable: true
                folders: [{ id: "f", name: "PAYLOAD", path: "PAYLOAD" }]; folderID: "f"
                place: "thisMac"; mode: "ask"; availableModes: ["ask"]
                models: [{ id: "gpt-5", name: "PAYLOAD", priceTier: 1 }]
                maskingAvailable: true; maskingFailure: "PAYLOAD" }
            ComposerContextStore { id: fixed
                folders: [{ id: "f", name: "PAYLOAD", path: "PAYLOAD" }]; folderID: "f" }
            Column { width: parent.width; spacing: 20
                ComposerView { objectName: "composer"; width: parent.width
                    controller: store.controller
                    attachments: [{ id: "a", name: "PAYLOAD", isImage: false }] }
                ComposerView { width: parent.width; controller: fixed.controller }
                QuickInputView { width: 640; controller: store.controller
                    selection: "PAYLOAD"
                    attachments: [{ id: "a", name: "PAYLOAD", isImage: true }] }
                UnavailableFolderButton { objectName: "unavailable"; hint: "PAYLOAD" }
            }
        })";
    qml.replace("PAYLOAD", payload.toUtf8());

    ComposerHarness harness;
    auto object = harness.create(qml);
    auto *scene = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(scene, nullptr);
    QQuickWindow &window = harness.show(*scene);
    auto *composer = findItem(*scene, "composer");

    // Open the model list, the folder menu and the folder explanation: their rows show it too.
    const auto openAndDraw = [&](QQuickItem *control, const char *popupName) {
        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*control));
        QObject *popup = control->findChild<QObject *>(QString::fromLatin1(popupName));
        if (!popup)
            return qsizetype(-1);
        EXPECT_TRUE(runEventsUntil([&] { return popup->property("opened").toBool(); }));
        harness.grab();
        const qsizetype shown =
            textsShowing(*popup->property("contentItem").value<QQuickItem *>(), payload).size();
        QMetaObject::invokeMethod(popup, "close");
        EXPECT_TRUE(runEventsUntil([&] { return !popup->property("visible").toBool(); }));
        return shown;
    };
    EXPECT_EQ(openAndDraw(findItem(*composer, "modelButton"), "modelPopover"), 1);
    EXPECT_EQ(openAndDraw(findItem(*composer, "folderMenu"), "stripMenu"), 1);
    EXPECT_EQ(openAndDraw(findItem(*scene, "unavailable"), "folderExplanation"), 1);

    harness.grab();
    const auto texts = textsShowing(*window.contentItem(), payload);
    // Model button, attachment chip, masking failure, fixed folder label, folder menu's title,
    // the quick input's selection and file chip, and the folder chip.
    EXPECT_GE(texts.size(), 8);
    for (const QQuickItem *text : texts) {
        EXPECT_EQ(text->property("textFormat").toInt(), 0) << text->objectName().toStdString();
        EXPECT_TRUE(text->property("text").toString().contains(payload));
    }

    // Time for any image load to reach the server.
    bool waited = false;
    QTimer::singleShot(300ms, [&] { waited = true; });
    ASSERT_TRUE(runEventsUntil([&] { return waited; }));
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
} // namespace velmorix::ui
