#pragma once

#include "core/async/TaskHandle.h"
#include "ui/conversation/EncodedImage.h"
#include "ui/conversation/MediaItem.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <stop_token>

namespace velmorix::ui {

class MediaServices;

// The controller of one finished image or video: gets its bytes (those that came with the item
// before the user first asks to load again, else the item's loader), tells the view what to
// show, and runs open, save, copy and generate-again. Created by the view, which sets `item` (a
// MediaItem in a QVariant); its loading starts once the view is complete and is cancelled with
// it.
class ReadyMediaModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
    // "loading", "failed", "video", "image" (one that decodes) or "undecodable"; empty without
    // content.
    Q_PROPERTY(QString presentation READ presentation NOTIFY presentationChanged)
    Q_PROPERTY(bool video READ isVideo NOTIFY itemChanged)
    // An EncodedImage for a MediaImage while the presentation is "image".
    Q_PROPERTY(QVariant image READ image NOTIFY presentationChanged)
    Q_PROPERTY(QString loadingCaption READ loadingCaption NOTIFY itemChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY itemChanged)
    // The largest size the picture is drawn at: larger for an item that has a file name.
    Q_PROPERTY(qreal boundsWidth READ boundsWidth NOTIFY itemChanged)
    Q_PROPERTY(qreal boundsHeight READ boundsHeight NOTIFY itemChanged)
    Q_PROPERTY(QString imageLabel READ imageLabel NOTIFY itemChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY itemChanged)

public:
    enum class Phase { Loading, Loaded, Failed };

    explicit ReadyMediaModel(QObject *parent = nullptr);
    ~ReadyMediaModel() override;

    QVariant item() const;
    void setItem(const QVariant &item);
    QString presentation() const;
    bool isVideo() const;
    QVariant image() const;
    QString loadingCaption() const;
    QString failureText() const;
    qreal boundsWidth() const;
    qreal boundsHeight() const;
    QString imageLabel() const;
    bool canRetry() const;

    Phase phase() const { return m_phase; }
    int attempt() const { return m_attempt; }

    // "Загрузить ещё раз": a new attempt, which asks the loader even when bytes came with the
    // item.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void open();
    Q_INVOKABLE void save();
    Q_INVOKABLE void copy();
    // "Создать заново": the item's own command.
    Q_INVOKABLE void retry();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void itemChanged();
    void presentationChanged();

private:
    // What a load depends on: a new content or a new attempt starts it again.
    struct LoadKey
    {
        QString id;
        int attempt = 0;
        friend bool operator==(const LoadKey &, const LoadKey &) = default;
    };

    void restartLoad();
    QCoro::Task<> load(MediaContent content, int attempt, std::stop_token stop);
    void setLoading();
    void setFailed();
    void setLoaded(QByteArray bytes);
    // Loaded bytes of an item that still has content: what the actions work on.
    bool hasBytes() const;
    bool hasOwnFileName() const;
    // The name the actions give the file.
    QString fileName(const MediaServices &services) const;

    std::optional<MediaItem> m_item;
    Phase m_phase = Phase::Loading;
    int m_attempt = 0;
    QByteArray m_bytes;
    // Only for images; unreadable when the bytes do not decode.
    EncodedImage m_image;
    bool m_complete = false;
    std::optional<LoadKey> m_loadKey;
    TaskHandle m_loading;
};

} // namespace velmorix::ui
