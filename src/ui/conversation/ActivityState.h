#pragma once

#include "ui/conversation/ActionSummary.h"
#include "ui/conversation/FileChange.h"
#include "ui/conversation/PermissionRequest.h"
#include "ui/conversation/SystemPermissionNotice.h"

#include <optional>
#include <vector>

namespace velmorix::ui {

// What the activity inspector shows for the open chat.
struct ActivityState
{
    // The steps of the current turn.
    std::vector<ActionSummary> steps;
    // The request the user must answer now.
    std::optional<PermissionRequest> request;
    std::optional<SystemPermissionNotice> systemPermission;
    // The changes the turn made to files.
    std::vector<FileChange> changes;
    bool canRollback = false;

    // Nothing to show; whether a rollback is possible does not count.
    bool isEmpty() const;

    friend bool operator==(const ActivityState &, const ActivityState &) = default;
};

} // namespace velmorix::ui
