#pragma once

#include "local/checkpoints/JournalEntry.h"
#include "local/environment/RunningAction.h"
#include "local/link/DeviceRecord.h"
#include "local/link/LinkState.h"
#include "local/rules/ApprovalRequest.h"
#include "local/rules/WorkspaceFolder.h"

#include <QtCore/QMetaType>

#include <optional>
#include <vector>

namespace velmorix::local {

// Everything the interface shows about local work, as one value.
struct LocalEnvironmentState
{
    LinkState link;
    std::optional<DeviceRecord> device;
    // By time added, then workspace identifier.
    std::vector<WorkspaceFolder> folders;
    std::optional<WorkspaceFolder> defaultFolder;
    bool allowsChatCommands = false;
    std::vector<ApprovalRequest> pendingRequests;
    // By start, then call identifier.
    std::vector<RunningAction> runningActions;
    // Newest first.
    std::vector<JournalEntry> recentJournal;

    friend bool operator==(const LocalEnvironmentState &, const LocalEnvironmentState &) = default;
};

} // namespace velmorix::local

Q_DECLARE_METATYPE(velmorix::local::LocalEnvironmentState)
