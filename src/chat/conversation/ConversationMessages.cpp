#include "chat/conversation/ConversationMessages.h"

#include "chat/library/AssignRowsById.h"

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

ConversationMessages::ConversationMessages(QObject *parent) : QAbstractListModel(parent) {}

qsizetype ConversationMessages::lastIndexOf(const QString &id) const
{
    for (qsizetype row = size() - 1; row >= 0; --row) {
        if (at(row).id == id)
            return row;
    }
    return -1;
}

qsizetype ConversationMessages::firstIndexOf(const QString &id) const
{
    for (qsizetype row = 0; row < size(); ++row) {
        if (at(row).id == id)
            return row;
    }
    return -1;
}

void ConversationMessages::assign(std::vector<ChatMessage> messages)
{
    if (assignRowsById(*this, m_messages, std::move(messages)))
        Q_EMIT messagesChanged();
}

void ConversationMessages::prepend(std::vector<ChatMessage> messages)
{
    if (messages.empty())
        return;
    beginInsertRows({}, 0, int(messages.size() - 1));
    m_messages.insert(m_messages.begin(), std::make_move_iterator(messages.begin()),
                      std::make_move_iterator(messages.end()));
    endInsertRows();
    Q_EMIT messagesChanged();
}

void ConversationMessages::append(ChatMessage message)
{
    beginInsertRows({}, int(size()), int(size()));
    m_messages.push_back(std::move(message));
    endInsertRows();
    Q_EMIT messagesChanged();
}

void ConversationMessages::replace(qsizetype row, ChatMessage message)
{
    if (row < 0 || row >= size())
        return;
    // What a released row holds is no longer what it shows.
    const bool released = std::exchange(m_releasedRow, -1) == row;
    if (!released && at(row) == message)
        return;
    m_messages[std::size_t(row)] = std::move(message);
    Q_EMIT dataChanged(index(int(row)), index(int(row)));
    Q_EMIT messagesChanged();
}

void ConversationMessages::releaseContent(qsizetype row)
{
    if (row < 0 || row >= size())
        return;
    ChatMessage &message = m_messages[std::size_t(row)];
    message.text = QString();
    message.reasoning.clear();
    m_releasedRow = row;
}

void ConversationMessages::removeIDs(const QStringList &ids)
{
    bool changed = false;
    for (qsizetype row = size() - 1; row >= 0; --row) {
        if (!ids.contains(at(row).id))
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_messages.erase(m_messages.begin() + row);
        endRemoveRows();
        changed = true;
    }
    if (changed)
        Q_EMIT messagesChanged();
}

int ConversationMessages::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(size());
}

QVariant ConversationMessages::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    const ChatMessage &message = at(index.row());
    switch (role) {
    case IdRole:
        return message.id;
    case IsUserRole:
        return message.role == ChatMessage::Role::User;
    case Qt::DisplayRole:
    case TextRole:
        return message.text;
    case IsStreamingRole:
        return message.isStreaming();
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversationMessages::roleNames() const
{
    return {{IdRole, "messageID"},
            {IsUserRole, "isUser"},
            {TextRole, "text"},
            {IsStreamingRole, "isStreaming"}};
}

} // namespace velmorix::chat
