#include "chat/library/ChatListModel.h"

#include "chat/library/AssignRowsById.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

ChatListModel::ChatListModel(QObject *parent) : QAbstractListModel(parent) {}

qsizetype ChatListModel::indexOf(const QString &id) const
{
    for (qsizetype row = 0; row < size(); ++row) {
        if (at(row).id == id)
            return row;
    }
    return -1;
}

void ChatListModel::assign(std::vector<ChatInfo> chats)
{
    if (assignRowsById(*this, m_chats, std::move(chats)))
        Q_EMIT chatsChanged();
}

template <typename Value>
bool ChatListModel::updateField(qsizetype row, Value ChatInfo::*field, const Value &value,
                                const QList<int> &roles)
{
    Value &current = m_chats[std::size_t(row)].*field;
    if (current == value)
        return false;
    current = value;
    Q_EMIT dataChanged(index(int(row)), index(int(row)), roles);
    return true;
}

void ChatListModel::setTitle(qsizetype row, const QString &title)
{
    if (updateField(row, &ChatInfo::title, title, {TitleRole}))
        Q_EMIT chatsChanged();
}

void ChatListModel::setPinned(qsizetype row, bool isPinned)
{
    if (updateField(row, &ChatInfo::isPinned, isPinned, {IsPinnedRole}))
        Q_EMIT chatsChanged();
}

bool ChatListModel::updateStatus(qsizetype row, const ChatStatus &status)
{
    return updateField(row, &ChatInfo::status, status,
                       {RunStatusRole, DisplayStatusRole, IsRunningRole});
}

void ChatListModel::setStatus(qsizetype row, const ChatStatus &status)
{
    if (updateStatus(row, status))
        Q_EMIT chatsChanged();
}

qsizetype ChatListModel::applyStatuses(const QHash<QString, ChatStatus> &statuses)
{
    qsizetype changed = 0;
    for (qsizetype row = 0; row < size(); ++row) {
        const auto found = statuses.constFind(at(row).id);
        if (found != statuses.cend() && updateStatus(row, *found))
            ++changed;
    }
    if (changed > 0)
        Q_EMIT chatsChanged();
    return changed;
}

ChatInfo ChatListModel::take(qsizetype row)
{
    beginRemoveRows({}, int(row), int(row));
    ChatInfo chat = std::move(m_chats[std::size_t(row)]);
    m_chats.erase(m_chats.begin() + row);
    endRemoveRows();
    Q_EMIT chatsChanged();
    return chat;
}

void ChatListModel::insert(qsizetype row, ChatInfo chat)
{
    row = std::clamp(row, qsizetype(0), size());
    beginInsertRows({}, int(row), int(row));
    m_chats.insert(m_chats.begin() + row, std::move(chat));
    endInsertRows();
    Q_EMIT chatsChanged();
}

int ChatListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(size());
}

QVariant ChatListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatInfo &chat = at(index.row());
    switch (role) {
    case IdRole:
        return chat.id;
    case Qt::DisplayRole:
    case TitleRole:
        return chat.title;
    case IsPinnedRole:
        return chat.isPinned;
    case RunStatusRole:
        return toWire(chat.status.run);
    case DisplayStatusRole:
        return toWire(chat.status.display);
    case IsRunningRole:
        return chat.status.isRunning();
    case ProjectIDRole:
        return optionalText(chat.projectID);
    case AgentIDRole:
        return optionalText(chat.agentID);
    case WorkspaceIDRole:
        return optionalText(chat.workspaceID);
    case IsReadOnlyRole:
        return chat.isReadOnly;
    case UpdatedAtRole:
        return QDateTime::fromMSecsSinceEpoch(
            qint64(chat.updatedAt.time_since_epoch().count() * 1000.0), Qt::UTC);
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatListModel::roleNames() const
{
    return {
        {IdRole, "chatID"},
        {TitleRole, "title"},
        {IsPinnedRole, "isPinned"},
        {RunStatusRole, "runStatus"},
        {DisplayStatusRole, "displayStatus"},
        {IsRunningRole, "isRunning"},
        {ProjectIDRole, "projectID"},
        {AgentIDRole, "agentID"},
        {WorkspaceIDRole, "workspaceID"},
        {IsReadOnlyRole, "isReadOnly"},
        {UpdatedAtRole, "updatedAt"},
    };
}

} // namespace velmorix::chat
