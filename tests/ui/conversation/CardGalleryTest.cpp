#include "tests/support/CoroutineTesting.h"
#include "tests/support/QmlTesting.h"
#include "tests/ui/conversation/CardHarness.h"
#include "ui/conversation/MediaImage.h"
#include "ui/conversation/PendingQuestion.h"

#include <QtCore/QDir>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::ui {
namespace {

// A loader that never answers (the view shows its loading look) or one that fails.
QCoro::Task<QByteArray> neverLoads(Sleeper held, std::stop_token stop)
{
    co_await held(0ms, stop);
    co_return QByteArray();
}

QCoro::Task<QByteArray> failsToLoad(std::stop_token stop)
{
    co_await NextTurn{QCoreApplication::instance()};
    throwIfStopped(stop);
    throw std::runtime_error("503");
}

MediaItem media(QString id, MediaItem::Kind kind, MediaItem::State state,
                std::optional<MediaContent> content = std::nullopt)
{
    MediaItem item;
    item.id = std::move(id);
    item.kind = kind;
    item.state = std::move(state);
    item.content = std::move(content);
    return item;
}

MediaContent preloaded(QString id, QByteArray bytes)
{
    return MediaContent{std::move(id), u"image/png"_s, std::move(bytes), {}};
}

PendingQuestion::Choice choice(QString value, QString title,
                               std::optional<QString> detail = std::nullopt,
                               std::optional<MediaContent> preview = std::nullopt)
{
    return PendingQuestion::Choice{std::move(value), std::move(title), std::move(detail),
                                   std::move(preview)};
}

// Every item and question the pictures show, by name.
QVariantMap samples(const FakeSleeper &held)
{
    const MediaCommand again{u"again"_s, [] {}};
    QVariantMap map;
    const auto put = [&map](const char *name, auto value) {
        map.insert(QString::fromLatin1(name), QVariant::fromValue(value));
    };
    put("generatingImage", media(u"g1"_s, MediaItem::Kind::Image, MediaItem::State::generating()));
    put("generatingVideo", media(u"g2"_s, MediaItem::Kind::Video, MediaItem::State::generating()));

    const MediaContent waiting{u"w"_s, std::nullopt, std::nullopt,
                               [sleep = held.sleeper()](std::stop_token stop) {
                                   return neverLoads(sleep, std::move(stop));
                               }};
    put("loadingImage", media(u"l1"_s, MediaItem::Kind::Image, MediaItem::State::ready(), waiting));
    put("loadingVideo", media(u"l2"_s, MediaItem::Kind::Video, MediaItem::State::ready(), waiting));

    MediaItem generated = media(u"r1"_s, MediaItem::Kind::Image, MediaItem::State::ready(),
                                preloaded(u"f1"_s, pictureBytes(QSize(960, 640))));
    generated.retry = again;
    put("readyImage", generated);
    MediaItem named =
        media(u"r2"_s, MediaItem::Kind::Image, MediaItem::State::ready(),
              preloaded(u"f2"_s, pictureBytes(QSize(1200, 600), "jpeg", QColor(0xAD5613))));
    named.fileName = u"закат.jpg"_s;
    put("namedImage", named);

    MediaItem video = media(u"v1"_s, MediaItem::Kind::Video, MediaItem::State::ready(),
                            preloaded(u"f3"_s, QByteArray("\0\0\0\x18"
                                                          "ftypmp42",
                                                          12)));
    video.retry = again;
    put("readyVideo", video);
    put("failedLoad",
        media(u"x1"_s, MediaItem::Kind::Image, MediaItem::State::ready(),
              MediaContent{u"x"_s, std::nullopt, std::nullopt,
                           [](std::stop_token stop) { return failsToLoad(std::move(stop)); }}));
    put("undecodable", media(u"x2"_s, MediaItem::Kind::Image, MediaItem::State::ready(),
                             preloaded(u"x2"_s, QByteArray("not a picture"))));

    MediaItem refused =
        media(u"e1"_s, MediaItem::Kind::Image,
              MediaItem::State::failed(u"Модель отклонила запрос: описание нарушает правила."_s));
    refused.retry = again;
    put("failedWithRetry", refused);
    put("readyWithoutContent", media(u"e2"_s, MediaItem::Kind::Image, MediaItem::State::ready()));
    put("givenUp", media(u"e3"_s, MediaItem::Kind::Video,
                         MediaItem::State::failed(
                             u"Не удалось узнать результат генерации. Загляните в чат позже."_s)));
    put("longFailure",
        media(u"e4"_s, MediaItem::Kind::Video,
              MediaItem::State::failed(
                  u"Сервис генерации видео не ответил вовремя. Запрос мог остаться в очереди: "
                  "если видео появится, оно будет в этом чате. **Разметка** и <b>теги</b> "
                  "показываются как есть."_s)));

    PendingQuestion question;
    question.id = u"q1"_s;
    question.options = {u"Да, продолжай"_s, u"Нет, остановись"_s,
                        u"**Спросить** позже, когда будут <b>данные</b>"_s};
    question.allowsFreeText = true;
    question.kind.value = PendingQuestion::Kind::Question{};
    put("question", question);
    PendingQuestion bare;
    bare.id = u"q2"_s;
    bare.kind.value = PendingQuestion::Kind::Question{};
    put("questionWithoutOptions", bare);

    PendingQuestion videoModels;
    videoModels.id = u"q3"_s;
    videoModels.allowsFreeText = true;
    videoModels.kind.value = PendingQuestion::Kind::Model{MediaItem::Kind::Video};
    videoModels.choices = {
        choice(u"veo-3"_s, u"Veo 3"_s, u"по описанию"_s),
        choice(u"kling-2"_s, u"Kling 2.1 с очень длинным названием модели, которое переносится"_s,
               u"переход между кадрами"_s),
        choice(u"runway"_s, u"Runway"_s)};
    put("videoModels", videoModels);
    PendingQuestion noModels;
    noModels.id = u"q4"_s;
    noModels.allowsFreeText = true;
    noModels.kind.value = PendingQuestion::Kind::Model{MediaItem::Kind::Image};
    put("noImageModels", noModels);

    PendingQuestion files;
    files.id = u"q5"_s;
    files.prompt = u"Какое изображение — первый кадр?"_s;
    files.allowsFreeText = true;
    files.kind.value = PendingQuestion::Kind::File{};
    files.choices = {
        choice(u"file-a"_s, u"Изображение 1"_s, std::nullopt,
               preloaded(u"file-a"_s, pictureBytes(QSize(120, 80), "png", QColor(0x16804A)))),
        choice(u"file-b"_s, u"портрет.png"_s, std::nullopt,
               preloaded(u"file-b"_s, pictureBytes(QSize(60, 120), "png", QColor(0xC13E4B)))),
        choice(u"file-c"_s, u"Изображение 3"_s, std::nullopt,
               MediaContent{u"file-c"_s, std::nullopt, std::nullopt,
                            [](std::stop_token stop) { return failsToLoad(std::move(stop)); }})};
    files.skip = choice(u"__skip__"_s, u"Без последнего кадра"_s);
    put("fileCandidates", files);
    PendingQuestion noFiles = files;
    noFiles.id = u"q6"_s;
    noFiles.prompt = u"Приложите изображение-образец"_s;
    noFiles.choices.clear();
    noFiles.skip.reset();
    put("fileWithoutCandidates", noFiles);
    return map;
}

struct CardScreen
{
    const char *name;
    const char *qml;
};

// The cards in their states, each a picture in light, dark and glass.
const CardScreen screens[] = {
    {"media-generating", R"(
        Row { spacing: 16
            MediaCard { item: page.samples.generatingImage }
            MediaCard { item: page.samples.generatingVideo } })"},
    {"media-loading", R"(
        Row { spacing: 16
            MediaCard { item: page.samples.loadingImage }
            MediaCard { item: page.samples.loadingVideo } })"},
    {"media-ready", R"(
        Column { spacing: 12
            MediaCard { item: page.samples.readyImage }
            MediaCard { item: page.samples.namedImage } })"},
    {"media-video-and-load-failures", R"(
        Column { spacing: 12
            MediaCard { item: page.samples.readyVideo }
            MediaCard { item: page.samples.failedLoad }
            MediaCard { width: 480; item: page.samples.undecodable } })"},
    {"media-failures", R"(
        Column { spacing: 12
            MediaCard { width: 520; item: page.samples.failedWithRetry }
            MediaCard { width: 520; item: page.samples.readyWithoutContent }
            MediaCard { width: 520; item: page.samples.givenUp }
            MediaCard { width: 520; item: page.samples.longFailure }
            MediaCard { width: 300; item: page.samples.longFailure } })"},
    {"question-agent", R"(
        Column { spacing: 12
            QuestionCard { width: 620; question: page.samples.question }
            QuestionCard { width: 620; question: page.samples.questionWithoutOptions } })"},
    {"question-models", R"(
        Column { spacing: 12
            QuestionCard { width: 620; question: page.samples.videoModels }
            QuestionCard { width: 620; question: page.samples.noImageModels } })"},
    {"question-files", R"(
        Column { spacing: 12
            QuestionCard { width: 620; question: page.samples.fileCandidates }
            QuestionCard { width: 620; question: page.samples.fileWithoutCandidates } })"},
};

// The page of the kit's gallery, grown around the content, with the samples as a property.
QByteArray framed(const CardScreen &screen)
{
    return QByteArray(R"(
Item {
    id: page
    required property var samples
    width: content.implicitWidth + 48
    height: content.implicitHeight + 72
    GlassBackdrop { anchors.fill: parent; visible: Appearance.glass }
    Rectangle { anchors.fill: parent
                color: Appearance.glass ? Theme.palette.contentBackground
                                        : Theme.palette.windowBackground }
    Item { id: content; x: 24; y: 24
           implicitWidth: childrenRect.width; implicitHeight: childrenRect.height
)") + screen.qml +
           "\n    }\n}\n";
}

bool picturesSettled(QObject &root)
{
    for (MediaImage *image : root.findChildren<MediaImage *>()) {
        if (image->isVisible() && image->status() == MediaImage::Status::Loading)
            return false;
    }
    return true;
}

TEST(CardGallery, EveryCardAndMediaStateInLightDarkAndGlass)
{
    const QDir folder(QStringLiteral(VELMORIX_GALLERY_DIR));
    ASSERT_TRUE(folder.mkpath(u"."_s));
    for (const CardScreen &screen : screens) {
        for (const QString &look : {u"light"_s, u"dark"_s, u"glass"_s}) {
            SCOPED_TRACE(std::string(screen.name) + " under " + look.toStdString());
            FakeSleeper held(FakeSleeper::Mode::Hold);
            CardHarness harness;
            harness.setLook(look);
            harness.desktop.set(false, true);
            const WarningRecorder warnings;
            auto object = harness.createWith(framed(screen), {{u"samples"_s, samples(held)}});
            auto *item = qobject_cast<QQuickItem *>(object.get());
            ASSERT_NE(item, nullptr);
            // Pictures decode once shown; the page may have changed its size meanwhile, as
            // loads ended.
            QQuickWindow &window = harness.show(*item);
            ASSERT_TRUE(runEventsUntil([&item] { return picturesSettled(*item); }));
            letEventsRun();
            window.resize(item->size().toSize());
            const QImage image = harness.grab();
            EXPECT_EQ(warnings.messages(), QStringList());
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(drawsBesidesPage(image));
            const QString file =
                folder.filePath(QString::fromLatin1(screen.name) + u'-' + look + u".png"_s);
            EXPECT_TRUE(image.save(file)) << file.toStdString();
        }
    }
}

} // namespace
} // namespace velmorix::ui
