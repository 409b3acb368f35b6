#include "ui/shell/SidebarModel.h"

#include "ui/shell/ChatSection.h"

#include <QtCore/QSet>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

chat::Instant instantFromMilliseconds(qint64 milliseconds)
{
    return chat::Instant(std::chrono::duration<double>(double(milliseconds) / 1000.0));
}

qint64 millisecondsOf(chat::Instant instant)
{
    return qint64(instant.time_since_epoch().count() * 1000.0);
}

} // namespace

SidebarModel::SidebarModel(QObject *parent)
    : SidebarModel(liveClock(), QTimeZone::systemTimeZone(), parent)
{}

SidebarModel::SidebarModel(Clock clock, QTimeZone zone, QObject *parent)
    : QAbstractListModel(parent), m_clock(std::move(clock)), m_zone(std::move(zone))
{
    m_dayTimer.setSingleShot(true);
    m_dayTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_dayTimer, &QTimer::timeout, this, &SidebarModel::regroup);
    armTimer(m_clock());
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= m_rows.size())
        return {};
    const Row &row = m_rows.at(std::size_t(index.row()));
    switch (role) {
    case KeyRole:
        return row.key;
    case KindRole:
        return row.isGroup ? u"group"_s : u"chat"_s;
    case TitleRole:
        return row.title;
    case GroupRole:
        return row.group;
    case ChatIDRole:
        return row.chat.id;
    case AgentNameRole:
        return row.chat.agentName.value_or(QString());
    case IsRunningRole:
        return row.chat.isRunning;
    case IsPinnedRole:
        return row.chat.isPinned;
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    return {{KeyRole, "key"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {GroupRole, "group"},
            {ChatIDRole, "chatID"},
            {AgentNameRole, "agentName"},
            {IsRunningRole, "isRunning"},
            {IsPinnedRole, "isPinned"}};
}

void SidebarModel::setChats(std::vector<ChatSummary> chats)
{
    if (chats == m_chats)
        return;
    m_chats = std::move(chats);
    Q_EMIT chatsChanged();
    regroup();
}

QVariantList SidebarModel::chatList() const
{
    QVariantList list;
    for (const ChatSummary &summary : m_chats)
        list.append(chat(summary.id));
    return list;
}

void SidebarModel::setChatList(const QVariantList &chats)
{
    std::vector<ChatSummary> summaries;
    for (const QVariant &entry : chats) {
        const QVariantMap fields = entry.toMap();
        ChatSummary summary{.id = fields.value(u"id"_s).toString(),
                            .title = fields.value(u"title"_s).toString()};
        const QVariant agent = fields.value(u"agentName"_s);
        if (agent.isValid() && !agent.isNull())
            summary.agentName = agent.toString();
        const QVariant updated = fields.value(u"updatedAt"_s);
        summary.updatedAt = instantFromMilliseconds(updated.typeId() == QMetaType::QDateTime
                                                        ? updated.toDateTime().toMSecsSinceEpoch()
                                                        : qint64(updated.toDouble()));
        summary.isRunning = fields.value(u"isRunning"_s).toBool();
        summary.isPinned = fields.value(u"isPinned"_s).toBool();
        summaries.push_back(std::move(summary));
    }
    setChats(std::move(summaries));
}

void SidebarModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    regroup();
}

bool SidebarModel::isSearching() const
{
    return !m_query.trimmed().isEmpty();
}

QVariantMap SidebarModel::chat(const QString &id) const
{
    const auto found = std::find_if(m_chats.cbegin(), m_chats.cend(),
                                    [&](const ChatSummary &summary) { return summary.id == id; });
    if (found == m_chats.cend())
        return {};
    QVariantMap fields{{u"id"_s, found->id},
                       {u"title"_s, found->title},
                       {u"updatedAt"_s, double(millisecondsOf(found->updatedAt))},
                       {u"isRunning"_s, found->isRunning},
                       {u"isPinned"_s, found->isPinned}};
    if (found->agentName)
        fields.insert(u"agentName"_s, *found->agentName);
    return fields;
}

void SidebarModel::regroup()
{
    const QDateTime now = m_clock();
    applyRows(buildRows(now));
    armTimer(now);
}

std::vector<SidebarModel::Row> SidebarModel::buildRows(const QDateTime &now) const
{
    const QString needle = m_query.trimmed();
    std::vector<ChatSummary> visible;
    QSet<QString> seen;
    for (const ChatSummary &chat : m_chats) {
        // An id is a chat's identity: a second chat with one already listed is left out.
        if (seen.contains(chat.id))
            continue;
        seen.insert(chat.id);
        if (needle.isEmpty() || chat.title.contains(needle, Qt::CaseInsensitive))
            visible.push_back(chat);
    }

    std::vector<Row> rows;
    for (const ChatSection &section : ChatSection::sections(visible, now, m_zone)) {
        const QString group = ChatSection::rawValue(section.kind);
        rows.push_back({.key = u"group:"_s + group,
                        .isGroup = true,
                        .title = ChatSection::title(section.kind),
                        .group = group});
        for (const ChatSummary &chat : section.chats)
            rows.push_back({.key = u"chat:"_s + chat.id, .title = chat.title, .chat = chat});
    }
    return rows;
}

void SidebarModel::applyRows(std::vector<Row> next)
{
    QSet<QString> nextKeys;
    for (const Row &row : next)
        nextKeys.insert(row.key);
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (nextKeys.contains(m_rows.at(std::size_t(i)).key))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.erase(m_rows.begin() + i);
        endRemoveRows();
    }
    for (int i = 0; i < int(next.size()); ++i) {
        Row &wanted = next.at(std::size_t(i));
        if (i < int(m_rows.size()) && m_rows.at(std::size_t(i)).key == wanted.key) {
            if (!(m_rows.at(std::size_t(i)) == wanted)) {
                m_rows.at(std::size_t(i)) = std::move(wanted);
                Q_EMIT dataChanged(index(i), index(i));
            }
            continue;
        }
        const auto found = std::find_if(m_rows.begin() + i, m_rows.end(),
                                        [&](const Row &row) { return row.key == wanted.key; });
        if (found == m_rows.end()) {
            beginInsertRows({}, i, i);
            m_rows.insert(m_rows.begin() + i, std::move(wanted));
            endInsertRows();
            continue;
        }
        const int from = int(found - m_rows.begin());
        beginMoveRows({}, from, from, {}, i);
        std::rotate(m_rows.begin() + i, found, found + 1);
        endMoveRows();
        if (!(m_rows.at(std::size_t(i)) == wanted)) {
            m_rows.at(std::size_t(i)) = std::move(wanted);
            Q_EMIT dataChanged(index(i), index(i));
        }
    }
    Q_EMIT rowsChanged();
}

void SidebarModel::armTimer(const QDateTime &now)
{
    m_nextRegrouping = ChatSection::nextRegrouping(now, m_zone);
    const qint64 wait = std::max<qint64>(0, now.msecsTo(m_nextRegrouping));
    // A little after the day's start, so that the clock read then is in the new day.
    m_dayTimer.start(std::chrono::milliseconds(wait + 500));
}

} // namespace velmorix::ui
