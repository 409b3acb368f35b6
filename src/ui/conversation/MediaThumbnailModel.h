#pragma once

#include "core/async/TaskHandle.h"
#include "ui/conversation/EncodedImage.h"
#include "ui/conversation/MediaContent.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <stop_token>

namespace velmorix::ui {

// The controller of a small preview of a file: the picture of the bytes that came with the
// content when they decode, else of the bytes its loader gives. One load per content id; a
// failed load leaves the preview without a picture.
class MediaThumbnailModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // A MediaContent in a QVariant.
    Q_PROPERTY(QVariant content READ content WRITE setContent NOTIFY contentChanged)
    // An EncodedImage for a MediaImage once there is a picture.
    Q_PROPERTY(QVariant image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)

public:
    explicit MediaThumbnailModel(QObject *parent = nullptr);
    ~MediaThumbnailModel() override;

    QVariant content() const;
    void setContent(const QVariant &content);
    QVariant image() const;
    bool hasImage() const { return m_image.isReadable(); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void contentChanged();
    void imageChanged();

private:
    void restartLoad();
    QCoro::Task<> load(MediaContent content, std::stop_token stop);
    void setImage(EncodedImage image);

    std::optional<MediaContent> m_content;
    EncodedImage m_image;
    bool m_complete = false;
    // The content id the load ran or runs for.
    std::optional<QString> m_loadedId;
    TaskHandle m_loading;
};

} // namespace velmorix::ui
