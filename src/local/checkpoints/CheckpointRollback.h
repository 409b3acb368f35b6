#pragma once

#include "local/checkpoints/CheckpointFolder.h"
#include "local/checkpoints/CheckpointTurn.h"
#include "local/checkpoints/RollbackReport.h"
#include "local/checkpoints/TurnFileChange.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::local {

// The reading side of the checkpoints (listings and a turn's changes) and the rollback.
// Synchronous; failures are CheckpointError.

// Every readable checkpoint, of one workspace when given, most recently written first.
std::vector<CheckpointTurn> listTurns(const CheckpointFolder &folder,
                                      const std::optional<QString> &workspaceID);

// The checkpoint of one turn; none when it does not exist or cannot be read.
std::optional<CheckpointTurn> findTurn(const CheckpointFolder &folder, const QString &workspaceID,
                                       const QString &turnID);

// Each recorded file that differs from its original now, in recording order. A working folder
// that cannot be opened is Storage with its message, never an empty list that reads as "nothing
// changed".
std::vector<TurnFileChange> listChanges(const CheckpointFolder &folder, const QString &id);

// Puts every recorded file back as it was before the turn and removes the empty folders the turn
// created. A file that holds neither the original nor what the turn wrote was changed by someone
// since: it is left alone and reported in `failed`, unless `force`. The checkpoint goes once
// nothing failed.
RollbackReport rollBack(const CheckpointFolder &folder, const QString &id, bool force);

// The text of a file left alone because it changed after the turn.
QString changedAfterTurnText(const QString &path);

} // namespace velmorix::local
