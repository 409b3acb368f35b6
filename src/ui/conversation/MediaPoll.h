#pragma once

#include "core/async/Sleep.h"
#include "core/async/TaskHandle.h"
#include "ui/conversation/MediaItem.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>
#include <stop_token>

namespace velmorix::ui {

// The controller of one media card: follows a generating item by asking its refresh operation at
// once and then 10 seconds after each empty or failed answer, and gives up after 90 polls; says
// what the card shows. The view sets `item` (a MediaItem in a QVariant); following starts once
// the view is complete, starts again only when the item's id, state or refresh id changes, and is
// cancelled with the view.
class MediaPoll : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
    // The item shown: the one polling learnt, or else `item`.
    Q_PROPERTY(QVariant current READ current NOTIFY currentChanged)
    // "placeholder", "ready" or "failure"; empty without an item.
    Q_PROPERTY(QString presentation READ presentation NOTIFY currentChanged)
    Q_PROPERTY(bool video READ isVideo NOTIFY currentChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY currentChanged)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY currentChanged)
    Q_PROPERTY(QString failureHint READ failureHint NOTIFY currentChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY currentChanged)

public:
    static constexpr std::chrono::milliseconds pollInterval{10'000};
    static constexpr int pollLimit = 90;

    explicit MediaPoll(QObject *parent = nullptr);
    ~MediaPoll() override;

    QVariant item() const;
    void setItem(const QVariant &item);
    QVariant current() const;
    QString presentation() const;
    bool isVideo() const;
    QString caption() const;
    QString failureTitle() const;
    QString failureHint() const;
    bool canRetry() const;

    // "Попробовать снова": the shown item's own command.
    Q_INVOKABLE void retry();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void itemChanged();
    void currentChanged();

private:
    // What following depends on; refreshes count as equal by their ids.
    struct PollKey
    {
        QString id;
        MediaItem::State state;
        std::optional<QString> refreshId;
        friend bool operator==(const PollKey &, const PollKey &) = default;
    };

    static PollKey keyOf(const MediaItem &item);
    const MediaItem *shown() const;
    void restart();
    void setRefreshed(std::optional<MediaItem> refreshed);
    QCoro::Task<> follow(MediaItem item, Sleeper sleep, std::stop_token stop);

    std::optional<MediaItem> m_item;
    std::optional<MediaItem> m_refreshed;
    std::optional<PollKey> m_key;
    bool m_complete = false;
    TaskHandle m_following;
};

} // namespace velmorix::ui
