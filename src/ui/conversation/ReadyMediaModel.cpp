#include "ui/conversation/ReadyMediaModel.h"

#include "core/async/Outcome.h"
#include "ui/conversation/MediaActions.h"
#include "ui/conversation/MediaServices.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

// An item with a name of its own is shown larger than a generated one.
constexpr QSizeF namedBounds(640, 420);
constexpr QSizeF generatedBounds(320, 320);

std::optional<MediaItem> mediaItemIn(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<MediaItem>())
        return std::nullopt;
    return value.value<MediaItem>();
}

} // namespace

ReadyMediaModel::ReadyMediaModel(QObject *parent) : QObject(parent) {}

ReadyMediaModel::~ReadyMediaModel() = default;

QVariant ReadyMediaModel::item() const
{
    return m_item ? QVariant::fromValue(*m_item) : QVariant();
}

void ReadyMediaModel::setItem(const QVariant &value)
{
    std::optional<MediaItem> next = mediaItemIn(value);
    if (next == m_item)
        return;
    const bool first = !m_item || !m_item->content;
    m_item = std::move(next);
    if (!m_item) {
        // Without an item the view starts afresh with the next one.
        m_attempt = 0;
        m_bytes.clear();
        m_image = {};
        m_phase = Phase::Loading;
    } else if (first && m_item->content) {
        // Bytes that came with the item show at once, before anything runs.
        if (m_item->content->preloaded)
            setLoaded(*m_item->content->preloaded);
        else
            setLoading();
    }
    Q_EMIT itemChanged();
    Q_EMIT presentationChanged();
    if (m_complete)
        restartLoad();
}

QString ReadyMediaModel::presentation() const
{
    if (!m_item || !m_item->content)
        return {};
    switch (m_phase) {
    case Phase::Loading:
        return u"loading"_s;
    case Phase::Failed:
        return u"failed"_s;
    case Phase::Loaded:
        break;
    }
    if (isVideo())
        return u"video"_s;
    return m_image.isReadable() ? u"image"_s : u"undecodable"_s;
}

bool ReadyMediaModel::isVideo() const
{
    return m_item && m_item->kind == MediaItem::Kind::Video;
}

QVariant ReadyMediaModel::image() const
{
    if (presentation() != u"image"_s)
        return {};
    return QVariant::fromValue(m_image);
}

QString ReadyMediaModel::loadingCaption() const
{
    return isVideo() ? u"Загружаем видео…"_s : u"Загружаем изображение…"_s;
}

QString ReadyMediaModel::failureText() const
{
    return isVideo() ? u"Не удалось загрузить видео."_s : u"Не удалось загрузить изображение."_s;
}

qreal ReadyMediaModel::boundsWidth() const
{
    return hasOwnFileName() ? namedBounds.width() : generatedBounds.width();
}

qreal ReadyMediaModel::boundsHeight() const
{
    return hasOwnFileName() ? namedBounds.height() : generatedBounds.height();
}

QString ReadyMediaModel::imageLabel() const
{
    if (hasOwnFileName())
        return u"Изображение "_s + *m_item->fileName;
    return u"Созданное изображение"_s;
}

bool ReadyMediaModel::canRetry() const
{
    return m_item && m_item->retry.has_value();
}

void ReadyMediaModel::reload()
{
    ++m_attempt;
    if (m_complete)
        restartLoad();
}

void ReadyMediaModel::open()
{
    if (!hasBytes())
        return;
    if (MediaServices *services = MediaServices::of(this))
        services->actions().open(m_bytes, fileName(*services));
}

void ReadyMediaModel::save()
{
    if (!hasBytes())
        return;
    if (MediaServices *services = MediaServices::of(this))
        services->actions().save(m_bytes, fileName(*services));
}

void ReadyMediaModel::copy()
{
    if (!hasBytes())
        return;
    if (MediaServices *services = MediaServices::of(this))
        services->actions().copy(m_bytes, fileName(*services), m_item->kind);
}

void ReadyMediaModel::retry()
{
    if (canRetry() && m_item->retry->run)
        m_item->retry->run();
}

void ReadyMediaModel::componentComplete()
{
    m_complete = true;
    restartLoad();
}

void ReadyMediaModel::restartLoad()
{
    if (!m_item || !m_item->content) {
        m_loading.cancel();
        m_loadKey.reset();
        return;
    }
    const LoadKey key{m_item->content->id, m_attempt};
    if (key == m_loadKey)
        return;
    m_loadKey = key;
    m_loading = TaskHandle::start(
        [this, content = *m_item->content, attempt = m_attempt](std::stop_token stop) {
            return load(content, attempt, std::move(stop));
        });
}

QCoro::Task<> ReadyMediaModel::load(MediaContent content, int attempt, std::stop_token stop)
{
    // Bytes that came with the item serve only the first attempt; asking again means asking the
    // loader, whose cache may hold them already.
    if (attempt == 0 && content.preloaded) {
        setLoaded(*content.preloaded);
        co_return;
    }
    setLoading();
    if (!content.load) {
        setFailed();
        co_return;
    }
    Outcome<QByteArray> outcome = co_await captured(content.load(stop));
    // A load cut short is no failure: the phase stays until a later run.
    throwIfCancelled(outcome, stop);
    if (outcome.value)
        setLoaded(std::move(*outcome.value));
    else
        setFailed();
}

void ReadyMediaModel::setLoading()
{
    if (m_phase == Phase::Loading)
        return;
    m_phase = Phase::Loading;
    m_bytes.clear();
    m_image = {};
    Q_EMIT presentationChanged();
}

void ReadyMediaModel::setFailed()
{
    if (m_phase == Phase::Failed)
        return;
    m_phase = Phase::Failed;
    m_bytes.clear();
    m_image = {};
    Q_EMIT presentationChanged();
}

void ReadyMediaModel::setLoaded(QByteArray bytes)
{
    m_phase = Phase::Loaded;
    // Only images are read; a video's bytes are never handed to an image decoder.
    m_image = isVideo() ? EncodedImage{} : EncodedImage::read(bytes);
    m_bytes = std::move(bytes);
    Q_EMIT presentationChanged();
}

bool ReadyMediaModel::hasBytes() const
{
    return m_phase == Phase::Loaded && m_item && m_item->content;
}

bool ReadyMediaModel::hasOwnFileName() const
{
    return m_item && m_item->fileName.has_value();
}

QString ReadyMediaModel::fileName(const MediaServices &services) const
{
    if (hasOwnFileName())
        return *m_item->fileName;
    return services.fileName(m_bytes, m_item->content->contentType, m_item->kind);
}

} // namespace velmorix::ui
