#pragma once

#include "core/json/JSONValue.h"
#include "local/rules/FolderMode.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// One folder of this computer bound to one server workspace; the empty workspace identifier is the
// default folder.
struct WorkspaceFolder
{
    QString workspaceID;
    QString name;
    // The real path as it was when the folder was added.
    QString path;
    FolderMode mode = FolderMode::Ask;
    std::optional<NetworkAccess> network;
    // Seconds since 1970.
    double addedAt = 0;

    friend bool operator==(const WorkspaceFolder &, const WorkspaceFolder &) = default;

    JSONValue toJSON() const;
    // Nothing when a required key is missing or a value has the wrong type or an unknown text.
    static std::optional<WorkspaceFolder> fromJSON(const JSONValue &value);
};

} // namespace velmorix::local
