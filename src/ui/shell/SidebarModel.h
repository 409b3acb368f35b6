#pragma once

#include "core/async/Clock.h"
#include "ui/conversation/ChatSummary.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace velmorix::ui {

// The rows of the sidebar's chat list: a group label, then its chats, per date group. Regrouped
// when the chats or the query change and when the next day starts; a row that stays keeps its
// place in the model (moved or updated, never removed and inserted again), so its delegate lives
// on.
class SidebarModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // For QML: {id, title, agentName (optional), updatedAt (Date or milliseconds since 1970),
    // isRunning, isPinned} per chat.
    Q_PROPERTY(QVariantList chats READ chatList WRITE setChatList NOTIFY chatsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The trimmed query is not empty.
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY queryChanged)
    // A search that found no chat.
    Q_PROPERTY(bool showsNothingFound READ showsNothingFound NOTIFY rowsChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY rowsChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        // "group" or "chat".
        KindRole,
        // The group's heading or the chat's title.
        TitleRole,
        // A group's "pinned", "today", …; empty for a chat.
        GroupRole,
        ChatIDRole,
        AgentNameRole,
        IsRunningRole,
        IsPinnedRole,
    };

    explicit SidebarModel(QObject *parent = nullptr);
    SidebarModel(Clock clock, QTimeZone zone, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<ChatSummary> &chats() const { return m_chats; }
    void setChats(std::vector<ChatSummary> chats);
    QVariantList chatList() const;
    void setChatList(const QVariantList &chats);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    bool isSearching() const;
    bool showsNothingFound() const { return isSearching() && m_rows.empty(); }
    // The chat of a row by its id, for the row's actions; none when it is not listed.
    Q_INVOKABLE QVariantMap chat(const QString &id) const;

    // When the groups next change by the clock alone.
    QDateTime nextRegrouping() const { return m_nextRegrouping; }
    // Groups the chats again for the current time (the day's timer calls it).
    void regroup();

Q_SIGNALS:
    void chatsChanged();
    void queryChanged();
    void rowsChanged();

private:
    struct Row
    {
        QString key;
        bool isGroup = false;
        QString title;
        QString group;
        ChatSummary chat;

        friend bool operator==(const Row &, const Row &) = default;
    };

    std::vector<Row> buildRows(const QDateTime &now) const;
    void applyRows(std::vector<Row> next);
    void armTimer(const QDateTime &now);

    Clock m_clock;
    QTimeZone m_zone;
    std::vector<ChatSummary> m_chats;
    QString m_query;
    std::vector<Row> m_rows;
    QDateTime m_nextRegrouping;
    QTimer m_dayTimer;
};

} // namespace velmorix::ui
