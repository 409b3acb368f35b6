#include "ui/conversation/GeneratedMedia.h"

#include "tests/support/CoroutineTesting.h"
#include "tests/ui/conversation/ConversationFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using chat::MediaArtifact;
using Failure = MediaArtifact::FailureClass;
using Status = MediaArtifact::Status;
using testing::bridgeOver;
using testing::command;
using testing::content;
using testing::FakeMediaService;

const QString generic = u"Попробуйте ещё раз или измените описание."_s;
const QString statusUnknown = u"Не удалось узнать результат генерации. Загляните в чат позже."_s;

MediaLinks linksOf(const std::shared_ptr<FakeMediaService> &service, bool withRetry = true)
{
    return MediaLinks::forMessage(bridgeOver(service, withRetry), u"m1"_s);
}

MediaArtifact failedImage(std::optional<Failure> failure)
{
    return MediaArtifact{
        .status = Status::Failed, .fileID = u"f1"_s, .modelID = u"flux"_s, .failureClass = failure};
}

TEST(GeneratedMediaTest, EveryFailureClassHasItsTextAndOnlyGenerationFailuresRetryTheModel)
{
    struct Case
    {
        std::optional<Failure> failure;
        QString hint;
        bool retriesModel;
    };
    const Case cases[] = {
        {Failure::Moderation,
         u"Запрос отклонён из-за содержания. Измените описание или выберите другую модель."_s,
         true},
        {Failure::ModelRefused,
         u"Модель не смогла выполнить этот запрос. Выберите другую модель или измените описание."_s,
         true},
        {Failure::ModelUnavailable, u"Эта модель больше недоступна. Выберите другую модель."_s,
         true},
        {Failure::ProviderOverloaded,
         u"Сервис генерации перегружен. Попробуйте через несколько минут или выберите другую "
         u"модель."_s,
         true},
        {Failure::ProviderInternal,
         u"Сервис генерации вернул ошибку. Попробуйте ещё раз или выберите другую модель."_s, true},
        {Failure::ProviderUnreadable,
         u"Сервис генерации вернул ошибку. Попробуйте ещё раз или выберите другую модель."_s, true},
        {Failure::InputUnavailable,
         u"Не удалось получить исходный файл. Приложите его заново и повторите запрос."_s, false},
        {Failure::StatusUnknown, statusUnknown, false},
        {Failure::Timeout,
         u"Генерация заняла слишком много времени. Попробуйте ещё раз или выберите другую "
         u"модель."_s,
         true},
        {Failure::Expired, u"Результат больше недоступен. Запустите генерацию заново."_s, true},
        {Failure::ResultUnusable,
         u"Генерация завершилась, но результат не удалось сохранить. Попробуйте ещё раз."_s, true},
        {Failure::Other, generic, true},
        {std::nullopt, generic, true},
    };
    const auto service = std::make_shared<FakeMediaService>();
    for (const Case &row : cases) {
        const QString name = row.failure ? chat::toWire(*row.failure) : u"no class"_s;
        const MediaItem item = mediaItem(failedImage(row.failure), linksOf(service));
        const MediaItem expected{
            .id = u"file:f1"_s,
            .kind = MediaItem::Kind::Image,
            .state = MediaItem::State::failed(row.hint),
            .retry = row.retriesModel ? std::optional(command(u"retry:m1:flux"_s)) : std::nullopt,
        };
        EXPECT_EQ(item, expected) << name.toStdString();
        EXPECT_EQ(generationFailureText(row.failure), row.hint) << name.toStdString();
    }
}

TEST(GeneratedMediaTest, ItemsFollowTheArtifactsStatusAndWhatTheLinksOffer)
{
    struct Case
    {
        const char *name;
        MediaArtifact artifact;
        std::optional<MediaLinks> links;
        MediaItem expected;
    };
    const auto service = std::make_shared<FakeMediaService>();
    const MediaLinks links = linksOf(service);
    const Case cases[] = {
        {"a stored image is ready with its content and the plain retry",
         {.fileID = u"f1"_s,
          .url = u"/api/v1/files/f1/content"_s,
          .contentType = u"image/webp"_s,
          .modelID = u"flux"_s},
         links,
         {.id = u"file:f1"_s,
          .state = MediaItem::State::ready(),
          .content = content(u"f1"_s, u"image/webp"_s),
          .retry = command(u"retry:m1:"_s)}},
        {"the key is read from a server path when the file id is missing",
         {.kind = MediaArtifact::Kind::Video, .url = u"/api/v1/files/v%201/content?x=1"_s},
         links,
         {.id = u"url:/api/v1/files/v%201/content?x=1"_s,
          .kind = MediaItem::Kind::Video,
          .state = MediaItem::State::ready(),
          .content = content(u"v 1"_s),
          .retry = command(u"retry:m1:"_s)}},
        {"a link without a stored file fails with the generic hint and the plain retry",
         {.url = u"https://cdn.example/x.png"_s, .modelID = u"flux"_s},
         links,
         {.id = u"url:https://cdn.example/x.png"_s,
          .state = MediaItem::State::failed(generic),
          .retry = command(u"retry:m1:"_s)}},
        {"a success without a link counts as failed and retries the model",
         {.modelID = u"flux"_s, .fallbackID = u"artifact-0"_s},
         links,
         {.id = u"artifact-0"_s,
          .state = MediaItem::State::failed(generic),
          .retry = command(u"retry:m1:flux"_s)}},
        {"a stored image without links has nothing to load or retry",
         {.fileID = u"f1"_s, .url = u"/api/v1/files/f1/content"_s, .modelID = u"flux"_s},
         std::nullopt,
         {.id = u"file:f1"_s, .state = MediaItem::State::ready()}},
        {"a chat that cannot start a turn offers no retry",
         {.status = Status::Failed,
          .fileID = u"f1"_s,
          .modelID = u"flux"_s,
          .failureClass = Failure::Timeout},
         linksOf(service, false),
         {.id = u"file:f1"_s,
          .state = MediaItem::State::failed(generationFailureText(Failure::Timeout))}},
        {"a pending video without links keeps generating and cannot be polled",
         {.kind = MediaArtifact::Kind::Video, .status = Status::Pending, .predictionID = u"p1"_s},
         std::nullopt,
         {.id = u"prediction:p1"_s,
          .kind = MediaItem::Kind::Video,
          .state = MediaItem::State::generating()}},
        {"a pending video is polled by its prediction",
         {.kind = MediaArtifact::Kind::Video,
          .status = Status::Pending,
          .modelID = u"veo"_s,
          .predictionID = u"p1"_s},
         links,
         {.id = u"prediction:p1"_s,
          .kind = MediaItem::Kind::Video,
          .state = MediaItem::State::generating(),
          .refresh = MediaRefresh{.id = u"p1"_s}}},
        {"a pending artifact that can never be polled fails at once, without a retry",
         {.status = Status::Pending, .modelID = u"flux"_s, .fallbackID = u"artifact-1"_s},
         links,
         {.id = u"artifact-1"_s, .state = MediaItem::State::failed(statusUnknown)}},
        {"an artifact keeps the id it was first shown under",
         {.fileID = u"f2"_s, .url = u"/api/v1/files/f2/content"_s, .shownID = u"prediction:p1"_s},
         std::nullopt,
         {.id = u"prediction:p1"_s, .state = MediaItem::State::ready()}},
    };
    for (const Case &row : cases)
        EXPECT_EQ(mediaItem(row.artifact, row.links), row.expected) << row.name;
    EXPECT_TRUE(service->asked.isEmpty());
}

TEST(GeneratedMediaTest, AFinishedItemUsesTheGivenIdentityAndCommands)
{
    const MediaArtifact ready{.fileID = u"f1"_s, .url = u"/api/v1/files/f1/content"_s};
    EXPECT_EQ(finishedMediaItem(ready, u"shown"_s, {}, command(u"plain"_s), command(u"model"_s)),
              (MediaItem{.id = u"shown"_s,
                         .state = MediaItem::State::ready(),
                         .retry = command(u"plain"_s)}));
    EXPECT_EQ(finishedMediaItem(failedImage(Failure::Expired), u"shown"_s, {}, command(u"plain"_s),
                                command(u"model"_s)),
              (MediaItem{.id = u"shown"_s,
                         .state = MediaItem::State::failed(generationFailureText(Failure::Expired)),
                         .retry = command(u"model"_s)}));
}

// A pending video as the message first showed it, with a link already known.
MediaArtifact pendingVideo()
{
    return MediaArtifact{
        .kind = MediaArtifact::Kind::Video,
        .status = Status::Pending,
        .url = u"/api/v1/files/early/content"_s,
        .contentType = u"video/mp4"_s,
        .modelID = u"veo"_s,
        .predictionID = u"p1"_s,
    };
}

TEST(GeneratedMediaTest, APollMergesTheReplyIntoTheItemItWasBuiltFrom)
{
    struct Case
    {
        const char *name;
        MediaArtifact reply;
        std::optional<MediaItem> expected;
    };
    const auto video = [](MediaItem::State state, std::optional<MediaContent> itemContent,
                          std::optional<MediaCommand> retry) {
        return MediaItem{.id = u"prediction:p1"_s,
                         .kind = MediaItem::Kind::Video,
                         .state = std::move(state),
                         .content = std::move(itemContent),
                         .retry = std::move(retry)};
    };
    const Case cases[] = {
        {"still running", {.status = Status::Pending, .predictionID = u"p1"_s}, std::nullopt},
        {"finished with its file: the item keeps its identity",
         {.kind = MediaArtifact::Kind::Image,
          .fileID = u"v9"_s,
          .url = u"/api/v1/files/v9/content"_s},
         video(MediaItem::State::ready(), content(u"v9"_s, u"video/mp4"_s),
               command(u"retry:m1:"_s))},
        {"finished without a link keeps the stored one",
         {.contentType = u"video/webm"_s},
         video(MediaItem::State::ready(), content(u"early"_s, u"video/webm"_s),
               command(u"retry:m1:"_s))},
        {"timed out: the same model may try again",
         {.status = Status::Failed, .failureClass = Failure::Timeout},
         video(MediaItem::State::failed(generationFailureText(Failure::Timeout)), std::nullopt,
               command(u"retry:m1:veo"_s))},
        {"outcome unknown: no retry although the video had a model",
         {.status = Status::Failed, .failureClass = Failure::StatusUnknown},
         video(MediaItem::State::failed(statusUnknown), std::nullopt, std::nullopt)},
    };
    for (const Case &row : cases) {
        const auto service = std::make_shared<FakeMediaService>();
        service->reply = row.reply;
        const MediaItem item = mediaItem(pendingVideo(), linksOf(service));
        ASSERT_TRUE(item.refresh) << row.name;
        const std::optional<MediaItem> polled = runToEnd(item.refresh->poll({}));
        EXPECT_EQ(polled, row.expected) << row.name;
        EXPECT_EQ(service->asked, QStringList{u"p1"_s}) << row.name;
    }
}

TEST(GeneratedMediaTest, AFailedPollKeepsTheStatusCallsError)
{
    const auto service = std::make_shared<FakeMediaService>();
    service->reply = std::make_exception_ptr(std::runtime_error("status call failed"));
    const MediaItem item = mediaItem(pendingVideo(), linksOf(service));
    ASSERT_TRUE(item.refresh);
    EXPECT_THROW(
        {
            try {
                runToEnd(item.refresh->poll({}));
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "status call failed");
                throw;
            }
        },
        std::runtime_error);
}

TEST(GeneratedMediaTest, APollsContextIsFixedWhenTheItemIsBuilt)
{
    const auto service = std::make_shared<FakeMediaService>();
    MediaArtifact artifact = pendingVideo();
    const MediaItem item = mediaItem(artifact, linksOf(service));
    artifact.modelID = u"other"_s;
    artifact.url.reset();
    service->reply = MediaArtifact{.status = Status::Failed, .failureClass = Failure::Expired};
    const std::optional<MediaItem> failed = runToEnd(item.refresh->poll({}));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->retry, command(u"retry:m1:veo"_s));

    service->reply = MediaArtifact{};
    const std::optional<MediaItem> ready = runToEnd(item.refresh->poll({}));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->content, content(u"early"_s, u"video/mp4"_s));
    EXPECT_EQ(service->asked, (QStringList{u"p1"_s, u"p1"_s}));
}

} // namespace
} // namespace velmorix::ui
