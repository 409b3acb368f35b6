#pragma once

#include "chat/turn/ChatMessage.h"

#include <QtCore/QAbstractListModel>

#include <vector>

namespace velmorix::chat {

// The shown messages of a conversation, oldest first, as a list model. Every change is told row
// by row: messages put in front are inserted (a view keeps its scroll position), a rebuilt
// message is one dataChanged, and a new list is applied as the rows that differ from the old
// one, never as a reset, so a streaming row is never torn down.
class ConversationMessages : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        IsUserRole,
        TextRole,
        IsStreamingRole,
    };

    explicit ConversationMessages(QObject *parent = nullptr);

    const std::vector<ChatMessage> &all() const { return m_messages; }
    qsizetype size() const { return qsizetype(m_messages.size()); }
    bool empty() const { return m_messages.empty(); }
    const ChatMessage &at(qsizetype row) const { return m_messages[std::size_t(row)]; }
    // The last row holding the id; -1 when none does.
    qsizetype lastIndexOf(const QString &id) const;
    qsizetype firstIndexOf(const QString &id) const;
    bool contains(const QString &id) const { return firstIndexOf(id) >= 0; }

    // Makes the list equal `messages`: rows with the same id at the same place are kept (and
    // told changed only when they differ), the rest removed and inserted.
    void assign(std::vector<ChatMessage> messages);
    void prepend(std::vector<ChatMessage> messages);
    void append(ChatMessage message);
    // Tells the row changed only when the message differs from what it holds.
    void replace(qsizetype row, ChatMessage message);
    // Rebuilds the row from what `build` returns, told changed without comparing. While `build`
    // runs the row lets go of its text and reasoning, so that buffers it shares with a growing
    // reply grow in place instead of being copied whole on every delta. `build` runs even when
    // there is no such row.
    template <typename Build>
    void updateRow(qsizetype row, Build &&build)
    {
        releaseContent(row);
        replace(row, build());
    }
    // Removes every row whose id is one of `ids`.
    void removeIDs(const QStringList &ids);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    // Any change of the list, after the rows were told.
    void messagesChanged();

private:
    // Lets go of the row's text and reasoning until the next replace() of the row.
    void releaseContent(qsizetype row);

    template <typename Model, typename Row>
    friend bool assignRowsById(Model &model, std::vector<Row> &rows, std::vector<Row> incoming);

    std::vector<ChatMessage> m_messages;
    // The row whose content was released; -1 when none.
    qsizetype m_releasedRow = -1;
};

} // namespace velmorix::chat
