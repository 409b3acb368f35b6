#include "local/environment/SeenCalls.h"

#include "core/async/AsyncMutex.h"
#include "core/json/JSONValue.h"
#include "local/support/LocalStorage.h"
#include "local/support/LocalStorageError.h"

#include <cmath>

namespace velmorix::local {

struct SeenCalls::State
{
    QString file;
    // Call identifier to the end of its keeping, in milliseconds since 1970.
    std::map<QString, qint64> until;
    AsyncMutex writing;
};

namespace {

std::map<QString, qint64> decoded(const JSONValue &value, qint64 now)
{
    std::map<QString, qint64> entries;
    const JSONValue::Object *object = value.objectValue();
    if (object == nullptr)
        return entries;
    for (const auto &[id, end] : *object) {
        const std::optional<double> seconds = end.doubleValue();
        if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) > 8.0e12)
            continue;
        const auto milliseconds = static_cast<qint64>(*seconds * 1000.0);
        if (milliseconds > now)
            entries.emplace(id, milliseconds);
    }
    return entries;
}

JSONValue encoded(const std::map<QString, qint64> &entries)
{
    JSONValue::Object object;
    for (const auto &[id, end] : entries)
        object.insert(id, JSONValue(double(end) / 1000.0));
    return JSONValue(std::move(object));
}

} // namespace

SeenCalls::SeenCalls(std::shared_ptr<State> state) : m_state(std::move(state)) {}

SeenCalls::~SeenCalls() = default;

QCoro::Task<std::unique_ptr<SeenCalls>> SeenCalls::open(QString file, QDateTime now)
{
    auto state = std::make_shared<State>();
    state->file = file;
    try {
        const std::optional<JSONValue> stored =
            co_await localStorage::readJSONFileOffThread(std::move(file));
        if (stored)
            state->until = decoded(*stored, now.toMSecsSinceEpoch());
    } catch (const LocalStorageError &) {
        // Nothing usable is stored; the next write replaces it.
    }
    co_return std::make_unique<SeenCalls>(std::move(state));
}

bool SeenCalls::contains(const QString &callID) const
{
    return m_state->until.contains(callID);
}

void SeenCalls::prune(const QDateTime &now)
{
    std::erase_if(m_state->until, [end = now.toMSecsSinceEpoch()](const auto &entry) {
        return entry.second <= end;
    });
}

namespace {

// Not a member: the store may go while the write runs.
QCoro::Task<bool> writeState(std::shared_ptr<SeenCalls::State> state, std::stop_token stop);

} // namespace

QCoro::Task<bool> SeenCalls::remember(QString callID, QDateTime until, std::stop_token stop)
{
    m_state->until[callID] = until.toMSecsSinceEpoch();
    return writeState(m_state, std::move(stop));
}

namespace {

QCoro::Task<bool> writeState(std::shared_ptr<SeenCalls::State> state, std::stop_token stop)
{
    const AsyncMutex::Guard held = co_await state->writing.lock(std::move(stop));
    try {
        co_await localStorage::writeJSONFileOffThread(state->file, encoded(state->until));
    } catch (const LocalStorageError &) {
        co_return false;
    }
    co_return true;
}

} // namespace

} // namespace velmorix::local
