#include "local/checkpoints/Checkpoints.h"

#include "core/async/AsyncMutex.h"
#include "local/checkpoints/CheckpointFolder.h"
#include "local/checkpoints/CheckpointRollback.h"
#include "local/support/RunOffThread.h"

#include <functional>

namespace velmorix::local {

struct Checkpoints::State
{
    CheckpointFolder folder;
    AsyncMutex mutex;
};

namespace {

using State = Checkpoints::State;

// `work` on a pool thread under the store's lock; its result comes back by value. The state is
// held by the running operation, so it outlives a store dropped meanwhile.
template <typename Result>
QCoro::Task<Result> locked(std::shared_ptr<State> state, std::stop_token stop,
                           std::function<Result(const CheckpointFolder &)> work)
{
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    auto result = std::make_shared<std::optional<Result>>();
    std::function<void()> job = [folder = state->folder, work = std::move(work), result] {
        result->emplace(work(folder));
    };
    co_await runOffThread(std::move(job));
    Result value = std::move(**result);
    co_return value;
}

QCoro::Task<> lockedVoid(std::shared_ptr<State> state, std::stop_token stop,
                         std::function<void(const CheckpointFolder &)> work)
{
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    std::function<void()> job = [folder = state->folder, work = std::move(work)] { work(folder); };
    co_await runOffThread(std::move(job));
}

} // namespace

Checkpoints::Checkpoints(QString directory, double retention, std::int64_t capacity,
                         std::int64_t fileLimit)
    : m_state(std::make_shared<State>())
{
    m_state->folder = {std::move(directory), retention, capacity, fileLimit};
}

Checkpoints::~Checkpoints() = default;

std::int64_t Checkpoints::fileLimit() const
{
    return m_state->folder.fileLimit;
}

const QString &Checkpoints::directory() const
{
    return m_state->folder.directory;
}

QString Checkpoints::checkpointID(const QString &workspaceID, const std::optional<QString> &turnID,
                                  const QString &callID)
{
    return CheckpointFolder::checkpointID(workspaceID, turnID, callID);
}

QCoro::Task<> Checkpoints::recordOriginal(OriginalRecord record, std::stop_token stop)
{
    std::function<void(const CheckpointFolder &)> work =
        [record = std::move(record)](const CheckpointFolder &folder) {
            local::recordOriginal(folder, record);
        };
    co_await lockedVoid(m_state, stop, std::move(work));
}

QCoro::Task<> Checkpoints::recordWritten(WrittenRecord record, std::stop_token stop)
{
    std::function<void(const CheckpointFolder &)> work =
        [record = std::move(record)](const CheckpointFolder &folder) {
            local::recordWritten(folder, record);
        };
    co_await lockedVoid(m_state, stop, std::move(work));
}

QCoro::Task<> Checkpoints::prune(QDateTime now, QStringList keeping, std::stop_token stop)
{
    std::function<void(const CheckpointFolder &)> work =
        [now = std::move(now), keeping = std::move(keeping)](const CheckpointFolder &folder) {
            local::prune(folder, now, keeping);
        };
    co_await lockedVoid(m_state, stop, std::move(work));
}

QCoro::Task<std::vector<CheckpointTurn>> Checkpoints::turns(std::optional<QString> workspaceID,
                                                            std::stop_token stop)
{
    std::function<std::vector<CheckpointTurn>(const CheckpointFolder &)> work =
        [workspaceID = std::move(workspaceID)](const CheckpointFolder &folder) {
            return listTurns(folder, workspaceID);
        };
    std::vector<CheckpointTurn> result = co_await locked(m_state, stop, std::move(work));
    co_return result;
}

QCoro::Task<std::optional<CheckpointTurn>> Checkpoints::turn(QString workspaceID, QString turnID,
                                                             std::stop_token stop)
{
    std::function<std::optional<CheckpointTurn>(const CheckpointFolder &)> work =
        [workspaceID = std::move(workspaceID), turnID = std::move(turnID)](
            const CheckpointFolder &folder) { return findTurn(folder, workspaceID, turnID); };
    std::optional<CheckpointTurn> result = co_await locked(m_state, stop, std::move(work));
    co_return result;
}

QCoro::Task<std::vector<TurnFileChange>> Checkpoints::changes(QString checkpointID,
                                                              std::stop_token stop)
{
    std::function<std::vector<TurnFileChange>(const CheckpointFolder &)> work =
        [checkpointID = std::move(checkpointID)](const CheckpointFolder &folder) {
            return listChanges(folder, checkpointID);
        };
    std::vector<TurnFileChange> result = co_await locked(m_state, stop, std::move(work));
    co_return result;
}

QCoro::Task<RollbackReport> Checkpoints::rollback(QString checkpointID, bool force,
                                                  std::stop_token stop)
{
    std::function<RollbackReport(const CheckpointFolder &)> work =
        [checkpointID = std::move(checkpointID), force](const CheckpointFolder &folder) {
            return rollBack(folder, checkpointID, force);
        };
    RollbackReport result = co_await locked(m_state, stop, std::move(work));
    co_return result;
}

} // namespace velmorix::local
