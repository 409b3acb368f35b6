#include "ui/conversation/MediaPoll.h"

#include "core/async/Outcome.h"
#include "ui/conversation/MediaServices.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

std::optional<MediaItem> mediaItemIn(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<MediaItem>())
        return std::nullopt;
    return value.value<MediaItem>();
}

// What the card shows once polling has given up; the conversation's own item stays as it was.
MediaItem givenUp(const MediaItem &item)
{
    MediaItem failed;
    failed.id = item.id;
    failed.kind = item.kind;
    failed.state = MediaItem::State::failed(
        u"Не удалось узнать результат генерации. Загляните в чат позже."_s);
    return failed;
}

} // namespace

MediaPoll::MediaPoll(QObject *parent) : QObject(parent) {}

MediaPoll::~MediaPoll() = default;

QVariant MediaPoll::item() const
{
    return m_item ? QVariant::fromValue(*m_item) : QVariant();
}

void MediaPoll::setItem(const QVariant &value)
{
    std::optional<MediaItem> next = mediaItemIn(value);
    if (next == m_item)
        return;
    m_item = std::move(next);
    Q_EMIT itemChanged();
    if (!m_refreshed)
        Q_EMIT currentChanged();
    if (m_complete)
        restart();
}

QVariant MediaPoll::current() const
{
    const MediaItem *item = shown();
    return item ? QVariant::fromValue(*item) : QVariant();
}

QString MediaPoll::presentation() const
{
    const MediaItem *item = shown();
    if (!item)
        return {};
    if (item->state.is<MediaItem::State::Generating>())
        return u"placeholder"_s;
    if (item->state.is<MediaItem::State::Ready>() && item->content)
        return u"ready"_s;
    return u"failure"_s;
}

bool MediaPoll::isVideo() const
{
    const MediaItem *item = shown();
    return item && item->kind == MediaItem::Kind::Video;
}

QString MediaPoll::caption() const
{
    return isVideo() ? u"Создаём видео. Обычно это занимает несколько минут."_s
                     : u"Создаём изображение…"_s;
}

QString MediaPoll::failureTitle() const
{
    return isVideo() ? u"Не удалось создать видео"_s : u"Не удалось создать изображение"_s;
}

QString MediaPoll::failureHint() const
{
    const MediaItem *item = shown();
    if (!item)
        return {};
    if (item->state.is<MediaItem::State::Ready>())
        return u"Попробуйте ещё раз или измените описание."_s;
    return item->state.hint();
}

bool MediaPoll::canRetry() const
{
    const MediaItem *item = shown();
    return item && item->retry.has_value();
}

void MediaPoll::retry()
{
    const MediaItem *item = shown();
    if (item && item->retry && item->retry->run)
        item->retry->run();
}

void MediaPoll::componentComplete()
{
    m_complete = true;
    restart();
}

MediaPoll::PollKey MediaPoll::keyOf(const MediaItem &item)
{
    return PollKey{item.id, item.state,
                   item.refresh ? std::optional<QString>(item.refresh->id) : std::nullopt};
}

const MediaItem *MediaPoll::shown() const
{
    if (m_refreshed)
        return &*m_refreshed;
    return m_item ? &*m_item : nullptr;
}

void MediaPoll::restart()
{
    std::optional<PollKey> key = m_item ? std::optional<PollKey>(keyOf(*m_item)) : std::nullopt;
    if (key == m_key)
        return;
    m_key = std::move(key);
    m_following.cancel();
    setRefreshed(std::nullopt);
    if (!m_item || !m_item->state.is<MediaItem::State::Generating>() || !m_item->refresh ||
        !m_item->refresh->poll)
        return;
    const MediaServices *services = MediaServices::of(this);
    if (!services)
        return;
    m_following = TaskHandle::start(
        [this, item = *m_item, sleep = services->sleeper()](std::stop_token stop) {
            return follow(item, sleep, std::move(stop));
        });
}

void MediaPoll::setRefreshed(std::optional<MediaItem> refreshed)
{
    if (!refreshed && !m_refreshed)
        return;
    m_refreshed = std::move(refreshed);
    Q_EMIT currentChanged();
}

QCoro::Task<> MediaPoll::follow(MediaItem item, Sleeper sleep, std::stop_token stop)
{
    for (int polls = 1;; ++polls) {
        Outcome<std::optional<MediaItem>> answer = co_await captured(item.refresh->poll(stop));
        // A failed poll, whatever the error (its own cancellation too), counts as no answer yet.
        throwIfStopped(stop);
        if (answer.value && *answer.value) {
            setRefreshed(std::move(**answer.value));
            co_return;
        }
        co_await sleep(pollInterval, stop);
        if (polls == pollLimit) {
            setRefreshed(givenUp(item));
            co_return;
        }
    }
}

} // namespace velmorix::ui
