#include "tests/support/CoroutineTesting.h"
#include "tests/support/GalleryRenderer.h"
#include "tests/support/QmlTesting.h"
#include "tests/ui/composer/ComposerHarness.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

const QStringList modules{u"Velmorix.Kit"_s, u"Velmorix.UI.Composer"_s};

QDir galleryFolder()
{
    return QDir(QString::fromUtf8(VELMORIX_GALLERY_DIR));
}

// A composer context of its own for each screen; a screen names one with `store: <id>`.
constexpr auto models = R"(
    [{ id: "anthropic/claude-sonnet-4.5", name: "Claude Sonnet 4.5", priceTier: 2 },
     { id: "gpt-5", name: "GPT-5", priceTier: 3 },
     { id: "google/gemini-3-pro", name: "Gemini 3 Pro", priceTier: 1 },
     { id: "deepseek/deepseek-r1", name: "DeepSeek R1", priceTier: null },
     { id: "runwayml/gen-4.5", name: "Runway Gen-4.5", priceTier: 3 },
     { id: "meta-llama/llama-4", name: "Llama 4 без значка", priceTier: 0 }])";

QByteArray withModels(const char *qml)
{
    return QByteArray(qml).replace("MODELS", models);
}

TEST(ComposerGallery, StillScreens)
{
    const GalleryRenderer renderer(modules, galleryFolder());
    const QByteArray slots = withModels(R"(
        Column { spacing: 18; width: 620
            ComposerContextStore { id: a; models: MODELS; modelID: "gpt-5"
                maskingAvailable: true; maskingOn: true }
            ComposerContextStore { id: b; models: MODELS; maskingAvailable: true; maskingOn: false }
            ComposerView { width: parent.width; controller: a.controller }
            ComposerView { width: parent.width; controller: a.controller
                text: "Сделай краткую выжимку приложенного документа и отметь спорные места."
                attachments: [{ id: "1", name: "Договор поставки № 14-2025 с приложениями и протоколом разногласий.pdf", isImage: false },
                              { id: "2", name: "схема.png", isImage: true }] }
            ComposerView { width: parent.width; controller: b.controller; isRunning: true
                text: "Текст, который ждёт" }
            ComposerView { width: parent.width; controller: b.controller; isRunning: true
                isAwaitingAnswer: true; text: "Да, продолжай" }
            ComposerView { width: parent.width; controller: b.controller; isDictating: true
                dictationStrip: Component { Rectangle { height: 36; radius: 8
                    color: Theme.palette.fill
                    Text { anchors.centerIn: parent; text: "полоса диктовки"
                           color: Theme.palette.textSecondary; font: Theme.typeface.caption } } } }
        })");
    renderer.render({"composer-slots", {680, 860}, slots.constData()});

    const QByteArray strips = withModels(R"(
        Column { spacing: 16; width: 620
            ComposerContextStore { id: fixedFolder
                folders: [{ id: "f", name: "Сайт", path: "~/work/site" }]; folderID: "f" }
            ComposerContextStore { id: machine; place: "cloud"; models: MODELS }
            ComposerContextStore { id: unavailable; canChangePlace: true; isLocalWorkAvailable: false }
            ComposerContextStore { id: empty; canChangePlace: true; isLocalWorkAvailable: true }
            ComposerContextStore { id: chosen; canChangePlace: true; isLocalWorkAvailable: true
                folders: [{ id: "f", name: "Сайт", path: "~/work/site" }]; folderID: "f"
                place: "thisMac"; mode: "full"; availableModes: ["plan", "ask", "full"]
                models: MODELS; maskingAvailable: true }
            ComposerContextStore { id: byDefault; canChangePlace: true; isLocalWorkAvailable: true
                defaultFolderPath: "~/Velmorix"; mode: "autoEdit"; availableModes: ["ask"] }
            ComposerContextStore { id: screenOnly; screenState: "available" }
            ComposerView { width: parent.width; controller: fixedFolder.controller }
            ComposerView { width: parent.width; controller: machine.controller }
            ComposerView { width: parent.width; controller: unavailable.controller }
            ComposerView { width: parent.width; controller: empty.controller }
            ComposerView { width: parent.width; controller: chosen.controller }
            ComposerView { width: parent.width; controller: byDefault.controller }
            ComposerView { width: parent.width; controller: screenOnly.controller
                screenChip: Component { StripLabel { systemImage: "macwindow"
                    title: "место кнопки экрана"; tint: Theme.palette.textSecondary } } }
        })");
    renderer.render({"composer-strips", {680, 1200}, strips.constData()});

    renderer.render({"composer-errors", {680, 220}, R"(
        ComposerView { width: 620
            ComposerContextStore { id: failing; maskingAvailable: true; maskingOn: true
                maskingFailure: "Не удалось сохранить маскирование" }
            controller: failing.controller
            dictationError: "Не удалось распознать речь. Проверьте микрофон и попробуйте ещё раз." }
    )"});

    const QByteArray list = withModels(R"(
        Row { spacing: 24
            ModelPickerList { models: MODELS; selectedID: "gpt-5" }
            ModelPickerList { models: MODELS; selectedID: "unlisted" }
        })");
    renderer.render({"model-list", {}, list.constData()});

    renderer.render({"quick-input", {720, 560}, R"(
        Column { spacing: 24
            ComposerContextStore { id: quick
                folders: [{ id: "f", name: "Сайт", path: "~/work/site" }]; folderID: "f"
                place: "thisMac" }
            QuickInputView { width: 640; controller: quick.controller }
            QuickInputView { width: 640; controller: quick.controller
                text: "Переведи на английский и сохрани в папке"
                selection: "Первая строка выделенного текста\nвторая строка\nтретья строка\nчетвёртая строка не видна"
                attachments: [{ id: "1", name: "фото.png", isImage: true },
                              { id: "2", name: "договор.pdf", isImage: false }] }
        })"});

    renderer.render({"chips-and-marks", {}, R"(
        Column { spacing: 16; width: 560
            Row { spacing: 8
                ChipLabel { systemImage: "doc.text"; title: "отчёт.pdf" }
                ChipLabel { systemImage: "folder"; title: "~/work/site"; isActive: true }
                ChipLabel { systemImage: "cpu"; title: "Модель"; showsChevron: true }
                ChipLabel { systemImage: "cpu"; title: "Модель"; showsChevron: true; isActive: true }
                CopyButton { text: "x" }
                CopyButton { text: "x"; label: "Копировать" }
                CopyButton { text: "x"; label: "Копировать"; copied: true }
            }
            Row { spacing: 8
                AttachmentChip { attachment: ({ id: "1", name: "схема.png", isImage: true }) }
                AttachmentChip { attachment: ({ id: "2", name: "Очень длинное название файла, которое не помещается в чип целиком.docx", isImage: false }) }
            }
            Row { spacing: 14
                Repeater { model: [null, 0, 1, 2, 3, 7]
                    ModelPriceMarks { required property var modelData; tier: modelData } }
            }
            Flow { width: parent.width; spacing: 10
                Repeater {
                    model: ["auto", "gpt-5", "dall-e-3", "anthropic/claude", "google/gemini",
                            "x-ai/grok", "deepseek/r1", "sber/gigachat", "yandexgpt/latest",
                            "mistral", "qwen/qwen3", "bytedance/seedream", "kling", "flux",
                            "ideogram", "runwayml/gen", "arena-model", "moonshotai/kimi",
                            "meta-llama/llama-4"]
                    Rectangle { required property string modelData
                        width: 28; height: 28; radius: 6; color: Theme.palette.fill
                        ModelIconView { anchors.centerIn: parent; modelID: parent.modelData
                                        size: 20; tint: Theme.palette.textPrimary } } }
            }
            FlowLayout { width: parent.width; spacing: 8
                Repeater { model: ["Разобрать документ", "Написать письмо", "Составить план",
                                   "Объяснить тему", "Разобраться в папке"]
                    ChipLabel { required property string modelData; systemImage: "lightbulb"
                                title: modelData } } }
            Row { spacing: 6
                StripLabel { systemImage: "folder"; title: "Очень длинное имя папки проекта"
                             width: 140; showsChevron: true }
                StripLabel { title: "Claude"; modelID: "anthropic/claude"; showsChevron: true }
                StripLabel { title: "Без значка"; modelID: "meta-llama/llama-4"; showsChevron: true }
            }
        })"});
}

// Screens that need input first: a drag over the card, an open list or question. Drawn like the
// still screens, on the page of each look.
void renderInteractive(const char *name, QSize size, const QByteArray &qml,
                       const std::function<void(QQuickWindow &, QQuickItem &)> &act)
{
    const QDir folder = galleryFolder();
    ASSERT_TRUE(folder.mkpath(u"."_s));
    for (const QString &look : {u"light"_s, u"dark"_s, u"glass"_s}) {
        SCOPED_TRACE(std::string(name) + " under " + look.toStdString());
        ComposerHarness harness;
        harness.setLook(look);
        const WarningRecorder warnings;
        auto object = harness.create("Item { width: " + QByteArray::number(size.width()) +
                                     "; height: " + QByteArray::number(size.height()) + R"(
                GlassBackdrop { anchors.fill: parent; visible: Appearance.glass }
                Rectangle { anchors.fill: parent
                    color: Appearance.glass ? Theme.palette.contentBackground
                                            : Theme.palette.windowBackground }
                Item { objectName: "content"; x: 24; y: 24; width: parent.width - 48
                       height: parent.height - 48
            )" + qml + "\n} }");
        auto *root = qobject_cast<QQuickItem *>(object.get());
        ASSERT_NE(root, nullptr);
        QQuickWindow &window = harness.show(*root);
        act(window, *root);
        const QImage image = harness.grab();
        EXPECT_EQ(warnings.messages(), QStringList());
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(drawsBesidesPage(image));
        const QString file = folder.filePath(QString::fromLatin1(name) + u'-' + look + u".png"_s);
        EXPECT_TRUE(image.save(file)) << file.toStdString();
    }
}

bool opened(QQuickItem &root, const char *popup)
{
    QObject *found = root.findChild<QObject *>(QString::fromLatin1(popup));
    return found && runEventsUntil([&] {
               return found->property("opacity").toReal() == 1.0 &&
                      found->property("opened").toBool();
           });
}

TEST(ComposerGallery, DropHover)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(u"/etc/hostname"_s)});
    renderInteractive("composer-drop", {680, 200}, R"(
        ComposerView { objectName: "composer"; width: parent.width; anchors.bottom: parent.bottom
            ComposerContextStore { id: s; screenState: "available" }
            controller: s.controller; text: "Черновик" })",
                      [&](QQuickWindow &window, QQuickItem &root) {
                          auto *card = findItem(root, "composerCard");
                          const QPoint at = centreOf(*card);
                          QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
                          QCoreApplication::sendEvent(&window, &enter);
                          QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
                          QCoreApplication::sendEvent(&window, &move);
                          auto *overlay = findItem(root, "dropOverlay");
                          EXPECT_TRUE(runEventsUntil(
                              [&] { return overlay->property("opacity").toReal() == 1.0; }));
                      });
}

TEST(ComposerGallery, OpenListMenuAndQuestions)
{
    const QByteArray scene = withModels(R"(
        ComposerView { objectName: "composer"; width: parent.width; anchors.bottom: parent.bottom
            ComposerContextStore { id: s; models: MODELS; modelID: "gpt-5"
                canChangePlace: true; isLocalWorkAvailable: true
                folders: [{ id: "f", name: "Сайт", path: "~/work/site" },
                          { id: "g", name: "Документы", path: "~/Документы" }]
                folderID: "f"; place: "thisMac"; mode: "ask"
                availableModes: ["plan", "ask", "autoEdit", "sandbox", "full"]
                maskingAvailable: true }
            controller: s.controller })");
    const auto clickOn = [](const char *control) {
        return [control](QQuickWindow &window, QQuickItem &root) {
            QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*findItem(root, control)));
        };
    };
    // No room below the button: the list opens above it.
    renderInteractive("model-popover", {680, 560}, scene, [&](QQuickWindow &w, QQuickItem &r) {
        clickOn("modelButton")(w, r);
        EXPECT_TRUE(opened(r, "modelPopover"));
        EXPECT_TRUE(r.findChild<QObject *>(u"modelPopover"_s)->property("opensAbove").toBool());
    });
    renderInteractive("folder-menu", {680, 360}, scene, [&](QQuickWindow &w, QQuickItem &r) {
        clickOn("folderMenu")(w, r);
        EXPECT_TRUE(opened(*findItem(r, "folderMenu"), "stripMenu"));
    });
    renderInteractive("mode-menu", {680, 360}, scene, [&](QQuickWindow &w, QQuickItem &r) {
        clickOn("modeMenu")(w, r);
        EXPECT_TRUE(opened(*findItem(r, "modeMenu"), "stripMenu"));
    });
    renderInteractive(
        "full-access-question", {680, 520}, scene, [&](QQuickWindow &w, QQuickItem &r) {
            clickOn("modeMenu")(w, r);
            EXPECT_TRUE(opened(*findItem(r, "modeMenu"), "stripMenu"));
            for (int i = 0; i < 5; ++i)
                pressKey(w, Qt::Key_Down);
            pressKey(w, Qt::Key_Return, {}, u"\r"_s);
            EXPECT_TRUE(opened(r, "fullAccessConfirmation"));
            QObject *menu = findItem(r, "modeMenu")->findChild<QObject *>(u"stripMenu"_s);
            EXPECT_TRUE(runEventsUntil([&] { return !menu->property("visible").toBool(); }));
        });
    renderInteractive("masking-question", {680, 480}, scene, [&](QQuickWindow &w, QQuickItem &r) {
        clickOn("maskingControl")(w, r);
        EXPECT_TRUE(opened(r, "maskingConfirmation"));
    });
    renderInteractive("folder-explanation", {680, 300}, R"(
        ComposerView { objectName: "composer"; width: parent.width; anchors.bottom: parent.bottom
            ComposerContextStore { id: s; canChangePlace: true; isLocalWorkAvailable: false
                localWorkHint: "Работа с папками выключена администратором вашей организации. Обратитесь к нему, если она нужна." }
            controller: s.controller })",
                      [&](QQuickWindow &w, QQuickItem &r) {
                          clickOn("unavailableFolderButton")(w, r);
                          EXPECT_TRUE(opened(r, "folderExplanation"));
                      });
}

} // namespace
} // namespace velmorix::ui
