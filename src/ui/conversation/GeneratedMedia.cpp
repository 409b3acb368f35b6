#include "ui/conversation/GeneratedMedia.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

using chat::MediaArtifact;
using FailureClass = MediaArtifact::FailureClass;

MediaItem::Kind itemKind(MediaArtifact::Kind kind)
{
    return kind == MediaArtifact::Kind::Video ? MediaItem::Kind::Video : MediaItem::Kind::Image;
}

// Failures whose cause lies outside the model (a missing input, an unknown outcome) are not
// offered the same model again.
bool allowsModelRetry(const std::optional<FailureClass> &failure)
{
    return !failure || MediaArtifact::isGenerationFailure(*failure);
}

// What a generating video's poll keeps: fixed when the item is built.
struct VideoPoll
{
    QString predictionID;
    // The artifact as it was when the item was built.
    MediaArtifact stored;
    MediaBridge::Content content;
    MediaBridge::VideoStatus videoStatus;
    std::optional<MediaCommand> retry;
    std::optional<MediaCommand> modelRetry;
};

// The reply of the status call laid over the stored artifact: identity and model stay as shown,
// the outcome is the reply's, file data and failure class fall back to what was stored.
MediaArtifact merged(const MediaArtifact &stored, const MediaArtifact &reply)
{
    MediaArtifact result = stored;
    result.status = reply.status;
    if (reply.fileID)
        result.fileID = reply.fileID;
    if (reply.url)
        result.url = reply.url;
    if (reply.contentType)
        result.contentType = reply.contentType;
    if (reply.failureClass)
        result.failureClass = reply.failureClass;
    return result;
}

QCoro::Task<std::optional<MediaItem>> pollVideo(VideoPoll poll, std::stop_token stop)
{
    const MediaArtifact reply = co_await poll.videoStatus(poll.predictionID, stop);
    if (reply.isPending())
        co_return std::nullopt;
    const MediaArtifact artifact = merged(poll.stored, reply);
    std::optional<MediaCommand> modelRetry =
        allowsModelRetry(artifact.failureClass) ? poll.modelRetry : std::nullopt;
    co_return finishedMediaItem(artifact, poll.stored.id(), poll.content, poll.retry,
                                std::move(modelRetry));
}

MediaRefresh videoRefresh(VideoPoll poll)
{
    QString id = poll.predictionID;
    return MediaRefresh{
        .id = std::move(id),
        .poll = [poll = std::move(poll)](std::stop_token stop) { return pollVideo(poll, stop); },
    };
}

} // namespace

MediaItem mediaItem(const MediaArtifact &artifact, const std::optional<MediaLinks> &links)
{
    const MediaItem::Kind kind = itemKind(artifact.kind);
    std::optional<MediaCommand> retry;
    std::optional<MediaCommand> modelRetry;
    if (links) {
        retry = links->retry(std::nullopt);
        if (allowsModelRetry(artifact.failureClass))
            modelRetry = links->retry(artifact.modelID);
    }
    if (!artifact.isPending()) {
        return finishedMediaItem(artifact, artifact.id(),
                                 links ? links->content : MediaBridge::Content(), std::move(retry),
                                 std::move(modelRetry));
    }
    if (!links)
        return MediaItem{
            .id = artifact.id(), .kind = kind, .state = MediaItem::State::generating()};
    if (!artifact.predictionID) {
        return MediaItem{
            .id = artifact.id(),
            .kind = kind,
            .state = MediaItem::State::failed(generationFailureText(FailureClass::StatusUnknown)),
        };
    }
    return MediaItem{
        .id = artifact.id(),
        .kind = kind,
        .state = MediaItem::State::generating(),
        .refresh = videoRefresh(VideoPoll{
            .predictionID = *artifact.predictionID,
            .stored = artifact,
            .content = links->content,
            .videoStatus = links->videoStatus,
            .retry = std::move(retry),
            .modelRetry = std::move(modelRetry),
        }),
    };
}

MediaItem finishedMediaItem(const MediaArtifact &artifact, QString id,
                            const MediaBridge::Content &content, std::optional<MediaCommand> retry,
                            std::optional<MediaCommand> modelRetry)
{
    MediaItem item{.id = std::move(id), .kind = itemKind(artifact.kind)};
    if (artifact.isFailed()) {
        item.state = MediaItem::State::failed(generationFailureText(artifact.failureClass));
        item.retry = std::move(modelRetry);
        return item;
    }
    item.retry = std::move(retry);
    const std::optional<QString> key = artifact.resolvedFileID();
    if (!key) {
        item.state = MediaItem::State::failed(generationFailureText(std::nullopt));
        return item;
    }
    item.state = MediaItem::State::ready();
    if (content)
        item.content = content(*key, artifact.contentType);
    return item;
}

QString generationFailureText(std::optional<FailureClass> failure)
{
    switch (failure.value_or(FailureClass::Other)) {
    case FailureClass::Moderation:
        return u"Запрос отклонён из-за содержания. Измените описание или выберите другую модель."_s;
    case FailureClass::ModelRefused:
        return u"Модель не смогла выполнить этот запрос. Выберите другую модель или измените "
               u"описание."_s;
    case FailureClass::ModelUnavailable:
        return u"Эта модель больше недоступна. Выберите другую модель."_s;
    case FailureClass::ProviderOverloaded:
        return u"Сервис генерации перегружен. Попробуйте через несколько минут или выберите "
               u"другую модель."_s;
    case FailureClass::ProviderInternal:
    case FailureClass::ProviderUnreadable:
        return u"Сервис генерации вернул ошибку. Попробуйте ещё раз или выберите другую модель."_s;
    case FailureClass::InputUnavailable:
        return u"Не удалось получить исходный файл. Приложите его заново и повторите запрос."_s;
    case FailureClass::StatusUnknown:
        return u"Не удалось узнать результат генерации. Загляните в чат позже."_s;
    case FailureClass::Timeout:
        return u"Генерация заняла слишком много времени. Попробуйте ещё раз или выберите другую "
               u"модель."_s;
    case FailureClass::Expired:
        return u"Результат больше недоступен. Запустите генерацию заново."_s;
    case FailureClass::ResultUnusable:
        return u"Генерация завершилась, но результат не удалось сохранить. Попробуйте ещё раз."_s;
    case FailureClass::Other:
        break;
    }
    return u"Попробуйте ещё раз или измените описание."_s;
}

} // namespace velmorix::ui
