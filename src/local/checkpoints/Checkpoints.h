#pragma once

#include "local/checkpoints/CheckpointRecording.h"
#include "local/checkpoints/CheckpointTurn.h"
#include "local/checkpoints/RollbackReport.h"
#include "local/checkpoints/TurnFileChange.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix::local {

// Per-turn checkpoints of the files the agent writes, so that a person gets them back. Every
// operation takes the store's first-in-first-out lock and does its file work on a pool thread,
// so a recording, prune, listing or rollback never overlaps another and the GUI thread never reads
// an original. Waiting for the lock is cancellable; file work once begun runs to its end.
// Failures are CheckpointError (and CancellationError while waiting).
class Checkpoints
{
public:
    explicit Checkpoints(QString directory, double retention = 604800,
                         std::int64_t capacity = 536870912, std::int64_t fileLimit = 52428800);
    ~Checkpoints();
    Checkpoints(const Checkpoints &) = delete;
    Checkpoints &operator=(const Checkpoints &) = delete;

    // Readable without waiting: the executor bounds its read of a file's content with it.
    std::int64_t fileLimit() const;
    const QString &directory() const;

    static QString checkpointID(const QString &workspaceID, const std::optional<QString> &turnID,
                                const QString &callID);

    QCoro::Task<> recordOriginal(OriginalRecord record, std::stop_token stop);
    QCoro::Task<> recordWritten(WrittenRecord record, std::stop_token stop);
    // `keeping`: the checkpoints of calls still running (none at start).
    QCoro::Task<> prune(QDateTime now, QStringList keeping, std::stop_token stop);
    QCoro::Task<std::vector<CheckpointTurn>> turns(std::optional<QString> workspaceID,
                                                   std::stop_token stop);
    QCoro::Task<std::optional<CheckpointTurn>> turn(QString workspaceID, QString turnID,
                                                    std::stop_token stop);
    QCoro::Task<std::vector<TurnFileChange>> changes(QString checkpointID, std::stop_token stop);
    // `force`: the person agreed to lose edits made after the turn.
    QCoro::Task<RollbackReport> rollback(QString checkpointID, bool force, std::stop_token stop);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace velmorix::local
