#include "ui/appmodel/AppCommands.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

AppCommands::AppCommands(Actions actions, QObject *parent)
    : QAbstractListModel(parent), m_actions(std::move(actions)), m_commands(commands(m_state))
{}

QList<AppCommands::Command> AppCommands::commands(const State &state)
{
    const bool main = state.isMainScreen;
    return {
        {newChatID.toString(), u"Новый чат"_s, u"Ctrl+N"_s, true},
        {searchID.toString(), u"Поиск…"_s, u"Ctrl+K"_s, main},
        {stopID.toString(), u"Остановить"_s, u"Ctrl+."_s, state.isConversationRunning},
        {attachFileID.toString(), u"Приложить файл…"_s, u"Ctrl+Shift+O"_s, main},
        {toggleSidebarID.toString(),
         state.isSidebarPresented ? u"Скрыть боковую панель"_s : u"Показать боковую панель"_s,
         u"Ctrl+Alt+S"_s, main},
        {toggleInspectorID.toString(),
         state.isInspectorPresented ? u"Скрыть ход работы"_s : u"Показать ход работы"_s,
         u"Ctrl+Alt+I"_s, main},
    };
}

void AppCommands::setState(const State &state)
{
    if (state == m_state)
        return;
    m_state = state;
    const QList<Command> next = commands(m_state);
    for (qsizetype row = 0; row < next.size(); ++row) {
        const bool titleChanged = next.at(row).title != m_commands.at(row).title;
        const bool enablingChanged = next.at(row).enabled != m_commands.at(row).enabled;
        if (!titleChanged && !enablingChanged)
            continue;
        m_commands[row] = next.at(row);
        QList<int> roles;
        if (titleChanged)
            roles.append(TitleRole);
        if (enablingChanged)
            roles.append(EnabledRole);
        const QModelIndex changed = index(static_cast<int>(row));
        Q_EMIT dataChanged(changed, changed, roles);
    }
}

bool AppCommands::trigger(const QString &id)
{
    const auto found = std::find_if(m_commands.cbegin(), m_commands.cend(),
                                    [&id](const Command &command) { return command.id == id; });
    if (found == m_commands.cend() || !found->enabled)
        return false;
    const std::function<void()> *run = action(id);
    if (!run || !*run)
        return false;
    (*run)();
    return true;
}

int AppCommands::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_commands.size());
}

QVariant AppCommands::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Command &command = m_commands.at(index.row());
    switch (role) {
    case IdRole:
        return command.id;
    case Qt::DisplayRole:
    case TitleRole:
        return command.title;
    case ShortcutRole:
        return command.shortcut;
    case EnabledRole:
        return command.enabled;
    default:
        return {};
    }
}

QHash<int, QByteArray> AppCommands::roleNames() const
{
    return {
        {IdRole, "id"}, {TitleRole, "title"}, {ShortcutRole, "shortcut"}, {EnabledRole, "enabled"}};
}

const std::function<void()> *AppCommands::action(const QString &id) const
{
    if (id == newChatID)
        return &m_actions.newChat;
    if (id == searchID)
        return &m_actions.search;
    if (id == stopID)
        return &m_actions.stop;
    if (id == attachFileID)
        return &m_actions.attachFile;
    if (id == toggleSidebarID)
        return &m_actions.toggleSidebar;
    if (id == toggleInspectorID)
        return &m_actions.toggleInspector;
    return nullptr;
}

} // namespace velmorix::ui
