#include "ui/conversation/MediaThumbnailModel.h"

#include "core/async/Outcome.h"

namespace velmorix::ui {

namespace {

std::optional<MediaContent> mediaContentIn(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<MediaContent>())
        return std::nullopt;
    return value.value<MediaContent>();
}

EncodedImage readableOrNone(QByteArray bytes)
{
    EncodedImage image = EncodedImage::read(std::move(bytes));
    return image.isReadable() ? image : EncodedImage{};
}

} // namespace

MediaThumbnailModel::MediaThumbnailModel(QObject *parent) : QObject(parent) {}

MediaThumbnailModel::~MediaThumbnailModel() = default;

QVariant MediaThumbnailModel::content() const
{
    return m_content ? QVariant::fromValue(*m_content) : QVariant();
}

void MediaThumbnailModel::setContent(const QVariant &value)
{
    std::optional<MediaContent> next = mediaContentIn(value);
    if (next == m_content)
        return;
    const bool sameFile = next && m_content && next->id == m_content->id;
    m_content = std::move(next);
    if (!sameFile) {
        // Another file: the picture of the one before must not stand for it.
        setImage(m_content && m_content->preloaded ? readableOrNone(*m_content->preloaded)
                                                   : EncodedImage{});
    }
    Q_EMIT contentChanged();
    if (m_complete)
        restartLoad();
}

QVariant MediaThumbnailModel::image() const
{
    return hasImage() ? QVariant::fromValue(m_image) : QVariant();
}

void MediaThumbnailModel::componentComplete()
{
    m_complete = true;
    restartLoad();
}

void MediaThumbnailModel::restartLoad()
{
    std::optional<QString> id = m_content ? std::optional<QString>(m_content->id) : std::nullopt;
    if (id == m_loadedId)
        return;
    m_loadedId = std::move(id);
    m_loading.cancel();
    if (!m_content || hasImage() || !m_content->load)
        return;
    m_loading = TaskHandle::start([this, content = *m_content](std::stop_token stop) {
        return load(content, std::move(stop));
    });
}

QCoro::Task<> MediaThumbnailModel::load(MediaContent content, std::stop_token stop)
{
    Outcome<QByteArray> outcome = co_await captured(content.load(stop));
    throwIfCancelled(outcome, stop);
    // A failed load keeps the symbol in place of the picture.
    if (outcome.value)
        setImage(readableOrNone(std::move(*outcome.value)));
}

void MediaThumbnailModel::setImage(EncodedImage image)
{
    if (image == m_image)
        return;
    m_image = std::move(image);
    Q_EMIT imageChanged();
}

} // namespace velmorix::ui
