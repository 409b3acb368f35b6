// The app model's window-shell state: the selection, the panels, the titles, the alert and the
// sidebar's edits.
#include "chat/conversation/ConversationModel.h"
#include "chat/library/ChatLibraryModel.h"
#include "chat/wire/ChatAgent.h"
#include "core/net/ServerAddress.h"
#include "ui/appmodel/AppModel.h"
#include "ui/shell/Greeting.h"
#include "ui/shell/SectionRegistry.h"
#include "ui/shell/SidebarModel.h"

#include <QtCore/QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

void AppModel::followShellSources()
{
    connect(this, &AppModel::libraryChanged, this, [this] {
        Q_EMIT accountChanged();
        Q_EMIT sidebarAgentsChanged();
        followLibrary();
        if (!m_library)
            return;
        connect(m_library.get(), &chat::ChatLibraryModel::userChanged, this,
                &AppModel::accountChanged);
        connect(m_library.get(), &chat::ChatLibraryModel::agentsChanged, this,
                &AppModel::sidebarAgentsChanged);
    });
    connect(this, &AppModel::conversationChanged, this, &AppModel::followConversation);
    connect(this, &AppModel::pendingAgentIDChanged, this, &AppModel::refreshDerived);
    connect(this, &AppModel::chatHostSectionIDChanged, this, &AppModel::refreshDerived);
    connect(this, &AppModel::chatHostSectionIDChanged, this, &AppModel::selectionChanged);
    connect(m_sections.get(), &SectionRegistry::sectionsChanged, this, &AppModel::selectionChanged);
}

QString AppModel::selectionKind() const
{
    return m_selection ? SidebarSelection::rawValue(m_selection->kind) : QString();
}

QString AppModel::selectionID() const
{
    return m_selection ? m_selection->id : QString();
}

QVariantMap AppModel::selectedSection() const
{
    if (!m_selection || m_selection->kind != SidebarSelection::Kind::Section)
        return {};
    if (!m_sections->availableIDs().contains(m_selection->id))
        return {};
    return m_sections->section(m_selection->id);
}

bool AppModel::isChatHostSectionSelected() const
{
    return m_chatHostSectionID && !selectedSection().isEmpty() &&
           *m_chatHostSectionID == m_selection->id;
}

void AppModel::setSidebarPresented(bool presented)
{
    if (presented == m_sidebarPresented)
        return;
    m_sidebarPresented = presented;
    Q_EMIT isSidebarPresentedChanged();
}

void AppModel::setInspectorPresented(bool presented)
{
    if (presented == m_inspectorPresented)
        return;
    m_inspectorPresented = presented;
    Q_EMIT isInspectorPresentedChanged();
}

QString AppModel::chatTitle() const
{
    if (m_pendingAgentID && !m_conversation) {
        if (m_library) {
            const std::vector<chat::ChatAgent> agents = m_library->allAgents();
            if (const auto agent =
                    std::ranges::find(agents, *m_pendingAgentID, &chat::ChatAgent::id);
                agent != agents.end()) {
                return agent->name;
            }
        }
        return u"Новый чат"_s;
    }
    if (!m_conversation)
        return u"Velmorix"_s;
    return m_conversation->title().isEmpty() ? u"Новый чат"_s : m_conversation->title();
}

QString AppModel::emptyTitle() const
{
    if (m_pendingAgentID && m_library) {
        for (const chat::ChatAgent &agent : m_library->allAgents()) {
            if (agent.id == *m_pendingAgentID)
                return agent.name;
        }
    }
    return Greeting::text(m_dependencies.clock(), QTimeZone::systemTimeZone());
}

void AppModel::setAlert(const QString &text)
{
    if (text == m_alert)
        return;
    m_alert = text;
    Q_EMIT alertChanged();
}

QVariantList AppModel::sidebarAgents() const
{
    QVariantList agents;
    if (!m_library)
        return agents;
    for (const chat::ChatAgent &agent : m_library->allAgents())
        agents.append(QVariantMap{{u"id"_s, agent.id}, {u"name"_s, agent.name}});
    return agents;
}

bool AppModel::hasAccount() const
{
    return m_library && m_library->user();
}

QString AppModel::accountName() const
{
    return hasAccount() ? m_library->user()->name : QString();
}

QString AppModel::accountOrganization() const
{
    if (!hasAccount() || !m_library->user()->organization)
        return {};
    const auto &organization = *m_library->user()->organization;
    return organization.displayName.isEmpty() ? organization.name : organization.displayName;
}

QString AppModel::defaultServerHost()
{
    return ServerAddress::builtInDefault().origin().host();
}

void AppModel::setSelection(const QString &kind, const QString &id)
{
    std::optional<SidebarSelection> next = SidebarSelection::fromRaw(kind, id);
    if (next == m_selection)
        return;
    // Another place closes a chat that was open inside a section.
    if (m_chatHostSectionID) {
        setChatHostSectionID(std::nullopt);
        newConversation();
    }
    assignSelection(std::move(next));
}

void AppModel::select(const QString &kind, const QString &id)
{
    if (SidebarSelection::fromRaw(kind, id) == m_selection && m_chatHostSectionID) {
        closeSectionChat();
        return;
    }
    setSelection(kind, id);
}

void AppModel::goHome()
{
    if (!m_selection || m_selection->kind != SidebarSelection::Kind::Section)
        return;
    if (m_conversation && !m_conversation->messages().empty())
        assignSelection(SidebarSelection{SidebarSelection::Kind::Chat, m_conversation->chatID()});
    else
        assignSelection(std::nullopt);
}

void AppModel::closeSectionChat()
{
    if (!m_chatHostSectionID)
        return;
    setChatHostSectionID(std::nullopt);
    newConversation();
}

void AppModel::dismissAlert()
{
    setAlert({});
}

void AppModel::showSearch()
{
    // The global search model comes with its own part of the program; without it nothing opens.
}

void AppModel::stopAll()
{
    if (m_conversation)
        m_conversation->stop();
}

void AppModel::openSettings()
{
    Q_EMIT settingsRequested();
}

void AppModel::togglePin(const QString &chatID)
{
    if (!m_library)
        return;
    startChatEdit([library = m_library.get(), chatID](std::stop_token stop) {
        return library->togglePin(chatID, std::move(stop));
    });
}

void AppModel::assignSelection(std::optional<SidebarSelection> selection)
{
    if (selection == m_selection)
        return;
    m_selection = std::move(selection);
    Q_EMIT selectionChanged();
    // What was selected opens: a chat, or a new chat with an agent. A device's row leads to the
    // settings, which the window opens.
    if (!m_selection)
        return;
    switch (m_selection->kind) {
    case SidebarSelection::Kind::Chat:
        openChat(m_selection->id);
        break;
    case SidebarSelection::Kind::Agent:
        newAgentChat(m_selection->id);
        break;
    case SidebarSelection::Kind::Device:
    case SidebarSelection::Kind::Section:
        break;
    }
}

void AppModel::startChatEdit(std::function<QCoro::Task<>(std::stop_token)> edit)
{
    m_chatEdits.remove_if([](const TaskHandle &task) { return !task.isRunning(); });
    m_chatEdits.push_back(TaskHandle::start(
        [edit = std::move(edit)](std::stop_token stop) -> QCoro::Task<> { co_await edit(stop); }));
}

} // namespace velmorix::ui
