// The app model's composer and commands: the chat's situation, the choices the composer offers
// and applies, the masking switch, and the app's commands with their enabling.
#include "chat/conversation/ConversationModel.h"
#include "chat/library/ChatLibraryModel.h"
#include "chat/library/FilesService.h"
#include "core/async/CancellationError.h"
#include "ui/appmodel/AppCommands.h"
#include "ui/appmodel/AppModel.h"
#include "ui/appmodel/AttachmentUploads.h"
#include "ui/appmodel/ComposerChoices.h"
#include "ui/appmodel/ComposerSituation.h"
#include "ui/composer/ComposerController.h"

#include <QtQml/QJSEngine>

namespace velmorix::ui {

void AppModel::makeComposerAndCommands()
{
    m_uploads = std::make_unique<AttachmentUploads>();
    QJSEngine::setObjectOwnership(m_uploads.get(), QJSEngine::CppOwnership);
    connect(m_uploads.get(), &AttachmentUploads::failed, this, &AppModel::setAlert);
    connect(m_uploads.get(), &AttachmentUploads::isUploadingChanged, this,
            &AppModel::refreshDerived);
    m_composer = std::make_unique<ComposerController>(
        [this] { return composerContext(); },
        [this](const ComposerContext &context) { setComposerContext(context); });
    QJSEngine::setObjectOwnership(m_composer.get(), QJSEngine::CppOwnership);
    m_commands = std::make_unique<AppCommands>(AppCommands::Actions{
        .newChat = [this] { startNewChat(); },
        .search = [this] { showSearch(); },
        .stop = [this] { stopAll(); },
        .attachFile = [this] { attachFiles(); },
        .toggleSidebar = [this] { setSidebarPresented(!m_sidebarPresented); },
        .toggleInspector = [this] { setInspectorPresented(!m_inspectorPresented); },
    });
    QJSEngine::setObjectOwnership(m_commands.get(), QJSEngine::CppOwnership);
    for (auto signal :
         {&AppModel::screenChanged, &AppModel::conversationFlagsChanged,
          &AppModel::isSidebarPresentedChanged, &AppModel::isInspectorPresentedChanged}) {
        connect(this, signal, this, &AppModel::updateCommands);
    }
    updateCommands();
}

void AppModel::updateCommands()
{
    m_commands->setState(AppCommands::State{
        .isMainScreen = m_screen == Screen::Main,
        .isConversationRunning = m_flags.isRunning,
        .isSidebarPresented = m_sidebarPresented,
        .isInspectorPresented = m_inspectorPresented,
    });
}

void AppModel::attachFiles()
{
    if (!m_stack || !m_dependencies.filePicker)
        return;
    m_uploads->pickAndUpload(m_dependencies.filePicker, m_stack->files);
}

void AppModel::uploadFiles(const QList<QUrl> &urls)
{
    // Before the model has started there is nowhere to upload to: not even the notice shows.
    if (!m_stack)
        return;
    m_uploads->upload(urls, m_stack->files);
}

void AppModel::removeAttachment(const QString &id)
{
    m_uploads->remove(id);
}

const std::vector<chat::UploadedFile> &AppModel::attachments() const
{
    return m_uploads->attachments();
}

bool AppModel::triggerCommand(const QString &id)
{
    return m_commands->trigger(id);
}

ComposerSituation AppModel::composerSituation() const
{
    ComposerSituation situation;
    if (m_conversation) {
        situation.isStarted = !m_conversation->messages().empty();
        situation.workspaceID = m_conversation->context().workspaceID;
        situation.isReadOnly = m_conversation->isReadOnly();
        situation.isLoading = m_conversation->phase().is(chat::ConversationPhase::Kind::Loading);
    }
    situation.isAgentChat =
        m_pendingAgentID || (m_conversation && m_conversation->context().agentID);
    situation.isNewAgentChat = m_pendingAgentID.has_value();
    situation.isSectionChat = m_chatHostSectionID.has_value();
    // Local work is not started yet: no device, no folders, the link stopped.
    situation.isLocalWorkRunning = false;
    if (m_library) {
        situation.localWorkHint =
            localWorkHint(m_pendingAgentID.has_value(), true, m_library->access());
    } else {
        situation.localWorkHint = localWorkHint(m_pendingAgentID.has_value(), false, {});
    }
    situation.newChatPlace = m_place;
    situation.newChatFolderID = m_folderID;
    return situation;
}

ComposerContext AppModel::composerContext() const
{
    ComposerContext context = composerSituation().baseContext();
    if (m_library) {
        context.models = modelChoices(m_library->chatModels());
        context.masking = maskingChoice(
            LibraryMasking{
                .canDisableMasking = m_library->canDisableMasking(),
                .isMaskingEnabled = m_library->isMaskingEnabled(),
                .failure = m_library->maskingFailure(),
            },
            m_conversation && m_conversation->isReadOnly());
    } else {
        context.masking = maskingChoice(std::nullopt, false);
    }
    if (m_conversation)
        context.modelID = m_conversation->context().model;
    // Screen control offers nothing until it comes.
    context.screen = ScreenChoice{};
    return context;
}

void AppModel::setComposerContext(const ComposerContext &context)
{
    const ComposerSituation situation = composerSituation();
    const ComposerContext old = composerContext();
    if (context.masking.isOn != old.masking.isOn && old.masking.isAvailable)
        setMasking(context.masking.isOn);
    const ComposerChoice choice = situation.choice(context);
    if (const auto *newChat = std::get_if<ComposerChoice::NewChat>(&choice.value)) {
        m_place = newChat->place;
        m_folderID = newChat->folderID;
    }
    // Attaching a folder to a chat and a folder's mode belong to local work, which is not here
    // yet: such choices change nothing.
    if (context.modelID && context.modelID != old.modelID) {
        editSendContext(
            [&context](chat::SendContext &sendContext) { sendContext.model = *context.modelID; });
        if (m_library)
            m_library->selectModel(*context.modelID);
    }
    m_composer->reload();
}

void AppModel::setMasking(bool enabled)
{
    if (!m_library)
        return;
    editSendContext([enabled](chat::SendContext &context) { context.isMaskingEnabled = enabled; });
    m_sessionTasks.run([this, enabled](std::stop_token stop) -> QCoro::Task<> {
        co_await m_library->setMasking(enabled, stop);
        throwIfStopped(stop);
        // A refused save leaves the stored setting, which the chat then follows again.
        if (m_library) {
            editSendContext([masking = m_library->isMaskingEnabled()](chat::SendContext &context) {
                context.isMaskingEnabled = masking;
            });
        }
        m_composer->reload();
    });
}

} // namespace velmorix::ui
