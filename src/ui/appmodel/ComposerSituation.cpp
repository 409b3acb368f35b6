#include "ui/appmodel/ComposerSituation.h"

#include "core/account/FeatureAccess.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

bool listsFolder(const QList<ComposerContext::Folder> &folders, const QString &id)
{
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&id](const ComposerContext::Folder &folder) { return folder.id == id; });
}

std::optional<PermissionMode> modeOf(const QHash<QString, PermissionMode> &modes,
                                     const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    const auto found = modes.constFind(*id);
    if (found == modes.cend())
        return std::nullopt;
    return *found;
}

} // namespace

bool ComposerSituation::isOrdinaryChat() const
{
    return !workspaceID && !isAgentChat && !isReadOnly && !(isSectionChat && isLoading);
}

bool ComposerSituation::startsOnThisMac() const
{
    return !isStarted && !isSectionChat && isLocalWorkRunning && !isNewAgentChat &&
           newChatPlace == ExecutionPlace::thisMac;
}

bool ComposerSituation::usesChatCommands() const
{
    // Every link state but these two may come back on its own, so commands stay offered.
    const bool linkCanServe = link != Link::disabled && link != Link::updateRequired;
    return isOrdinaryChat() && !startsOnThisMac() && allowsChatCommands && isLocalWorkRunning &&
           deviceID.has_value() && defaultFolderPath.has_value() && linkCanServe;
}

std::optional<QString> ComposerSituation::attachedFolder() const
{
    if (!(isStarted || isSectionChat) || !usesChatCommands() || !attachedFolderID)
        return std::nullopt;
    // A remembered folder that was removed from this computer since is ignored.
    if (!listsFolder(folders, *attachedFolderID))
        return std::nullopt;
    return attachedFolderID;
}

PermissionMode ComposerSituation::defaultMode() const
{
    return modeOf(modes, u""_s).value_or(PermissionMode::ask);
}

ComposerContext ComposerSituation::baseContext() const
{
    ComposerContext context;
    context.folders = folders;
    context.availableModes = {PermissionMode::plan, PermissionMode::ask, PermissionMode::autoEdit,
                              PermissionMode::sandbox, PermissionMode::full};
    const QList<ExecutionPlace> allPlaces{ExecutionPlace::conversation, ExecutionPlace::cloud,
                                          ExecutionPlace::thisMac};

    if ((isStarted || isSectionChat) && usesChatCommands()) {
        const std::optional<QString> attached = attachedFolder();
        context.place = attached ? ExecutionPlace::thisMac : ExecutionPlace::conversation;
        context.folderID = attached;
        context.mode = modeOf(modes, attached).value_or(defaultMode());
        context.availablePlaces = {ExecutionPlace::conversation, ExecutionPlace::thisMac};
        context.canChangePlace = true;
        context.isLocalWorkAvailable = true;
        context.defaultFolderPath = defaultFolderPath;
        return context;
    }

    if (isStarted) {
        context.availablePlaces = allPlaces;
        context.isLocalWorkAvailable = true;
        context.mode = modeOf(modes, workspaceID).value_or(PermissionMode::ask);
        if (!workspaceID) {
            context.place = ExecutionPlace::conversation;
            context.mode = PermissionMode::ask;
        } else if (listsFolder(folders, *workspaceID)) {
            context.place = ExecutionPlace::thisMac;
            context.folderID = workspaceID;
        } else {
            context.place = ExecutionPlace::cloud;
        }
        return context;
    }

    if (isSectionChat) {
        context.place = workspaceID ? ExecutionPlace::cloud : ExecutionPlace::conversation;
        context.availablePlaces = allPlaces;
        context.isLocalWorkAvailable = true;
        return context;
    }

    // A new chat: this computer is offered only while local work runs and no agent is pending.
    const bool offersThisMac = isLocalWorkRunning && !isNewAgentChat;
    const bool commands = usesChatCommands();
    context.place = offersThisMac ? newChatPlace : ExecutionPlace::conversation;
    context.folderID = newChatFolderID;
    context.mode =
        commands ? defaultMode() : modeOf(modes, newChatFolderID).value_or(PermissionMode::ask);
    context.availablePlaces =
        offersThisMac ? QList<ExecutionPlace>{ExecutionPlace::conversation, ExecutionPlace::thisMac}
                      : QList<ExecutionPlace>{ExecutionPlace::conversation};
    context.canChangePlace = true;
    context.isLocalWorkAvailable = offersThisMac;
    if (!offersThisMac)
        context.localWorkHint = localWorkHint;
    if (commands)
        context.defaultFolderPath = defaultFolderPath;
    return context;
}

ComposerChoice ComposerSituation::choice(const ComposerContext &context) const
{
    if ((isStarted || isSectionChat) && usesChatCommands()) {
        return ComposerChoice::attach(context.place == ExecutionPlace::thisMac ? context.folderID
                                                                               : std::nullopt);
    }
    if (!baseContext().canChangePlace)
        return ComposerChoice::unchanged();
    std::optional<QString> folderID = context.folderID ? context.folderID : newChatFolderID;
    if (!folderID && !context.folders.isEmpty())
        folderID = context.folders.constFirst().id;
    return ComposerChoice::newChat(context.place, folderID);
}

QString localWorkHint(bool isAgentChatPending, bool hasLibrary, const FeatureAccess &access)
{
    if (isAgentChatPending)
        return u"В чате с агентом папки этого компьютера не используются."_s;
    if (hasLibrary && !access.allowsFeature(u"desktop_files"_s)) {
        return u"Работа с папками на компьютере выключена для вашей учётной записи. Её включает "
               u"администратор организации."_s;
    }
    return u"Этот компьютер ещё не на связи с сервером. Папки станут доступны, когда связь "
           u"появится."_s;
}

} // namespace velmorix::ui
