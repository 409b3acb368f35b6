#pragma once

#include "chat/wire/ChatInfo.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>

#include <vector>

namespace velmorix::chat {

// The chat list of the library, in the server's order, as a list model. Edits are told row by
// row: a status or title change is one dataChanged of that row (and only when the value really
// changed), a removal or re-insertion moves rows, and a new list keeps the leading rows that
// hold the same chats, so a sidebar keeps its place across reloads.
class ChatListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        IsPinnedRole,
        RunStatusRole,
        DisplayStatusRole,
        IsRunningRole,
        ProjectIDRole,
        AgentIDRole,
        WorkspaceIDRole,
        IsReadOnlyRole,
        UpdatedAtRole,
    };

    explicit ChatListModel(QObject *parent = nullptr);

    const std::vector<ChatInfo> &all() const { return m_chats; }
    qsizetype size() const { return qsizetype(m_chats.size()); }
    bool empty() const { return m_chats.empty(); }
    const ChatInfo &at(qsizetype row) const { return m_chats[std::size_t(row)]; }
    // The first row holding the id; -1 when none does.
    qsizetype indexOf(const QString &id) const;

    // Makes the list equal `chats`: leading rows with the same ids stay (told changed only when
    // they differ), the rest are removed and inserted.
    void assign(std::vector<ChatInfo> chats);
    void setTitle(qsizetype row, const QString &title);
    void setPinned(qsizetype row, bool isPinned);
    void setStatus(qsizetype row, const ChatStatus &status);
    // Sets the status of every listed chat the map names; gives the number of rows changed.
    qsizetype applyStatuses(const QHash<QString, ChatStatus> &statuses);
    ChatInfo take(qsizetype row);
    // `row` is clamped to the end.
    void insert(qsizetype row, ChatInfo chat);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    // Any change of the list, after the rows were told.
    void chatsChanged();

private:
    template <typename Model, typename Row>
    friend bool assignRowsById(Model &model, std::vector<Row> &rows, std::vector<Row> incoming);

    // Changes one field of the row, telling only the row and only when the value differs;
    // gives whether it did. The list as a whole is the caller's to tell.
    template <typename Value>
    bool updateField(qsizetype row, Value ChatInfo::*field, const Value &value,
                     const QList<int> &roles);
    bool updateStatus(qsizetype row, const ChatStatus &status);

    std::vector<ChatInfo> m_chats;
};

} // namespace velmorix::chat
