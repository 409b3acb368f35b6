#pragma once

#include "ui/appmodel/ComposerChoice.h"
#include "ui/composer/ComposerContext.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace velmorix {
struct FeatureAccess;
} // namespace velmorix

namespace velmorix::ui {

// Everything the composer's place, folder and mode offers depend on, gathered by the app model
// from the open chat, the local environment and its own new-chat choices. A plain value: the
// rules below are pure and can be evaluated anywhere.
struct ComposerSituation
{
    // The device link's state, as far as the composer cares.
    enum class Link { offline, stopped, signedOut, connecting, online, disabled, updateRequired };

    // An open conversation exists and has at least one message.
    bool isStarted = false;
    // The open chat's remote workspace.
    std::optional<QString> workspaceID;
    // An agent chat is pending or the open chat belongs to an agent.
    bool isAgentChat = false;
    // An agent chat is chosen but not yet created on the server.
    bool isNewAgentChat = false;
    // The chat belongs to a project or another section that hosts chats.
    bool isSectionChat = false;
    bool isReadOnly = false;
    bool isLoading = false;
    // The local environment has been started.
    bool isLocalWorkRunning = false;
    // This computer's device id, once it is registered.
    std::optional<QString> deviceID;
    Link link = Link::stopped;
    // Commands in chats without a folder are switched on.
    bool allowsChatCommands = false;
    QList<ComposerContext::Folder> folders;
    // Each folder's mode by workspace id; the default folder's under the empty id.
    QHash<QString, PermissionMode> modes;
    std::optional<QString> defaultFolderPath;
    // Why folders of this computer cannot be offered; absent when they can.
    std::optional<QString> localWorkHint;
    // The place and folder chosen for the next new chat.
    ExecutionPlace newChatPlace = ExecutionPlace::conversation;
    std::optional<QString> newChatFolderID;
    // The folder remembered for the open chat.
    std::optional<QString> attachedFolderID;

    // Neither a workspace chat, an agent chat, read-only, nor a section chat still loading.
    bool isOrdinaryChat() const;
    // A new chat that will start in a folder of this computer.
    bool startsOnThisMac() const;
    // Commands of an ordinary chat run in this computer's default folder or the attached one.
    bool usesChatCommands() const;
    // The remembered folder, while it still exists and chat commands apply.
    std::optional<QString> attachedFolder() const;
    // The default folder's mode, else asking.
    PermissionMode defaultMode() const;

    // The composer's place, folder and mode offers; models, screen and masking stay neutral for
    // the app model to fill in.
    ComposerContext baseContext() const;
    // What a context written back by the composer asks for.
    ComposerChoice choice(const ComposerContext &context) const;

    friend bool operator==(const ComposerSituation &, const ComposerSituation &) = default;
};

// Why folders of this computer cannot be used: in an agent chat; when the organisation has not
// allowed desktop files (known only once there is a library); otherwise while the computer is not
// linked to the server.
QString localWorkHint(bool isAgentChatPending, bool hasLibrary, const FeatureAccess &access);

} // namespace velmorix::ui
