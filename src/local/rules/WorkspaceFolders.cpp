#include "local/rules/WorkspaceFolders.h"

#include "core/async/AsyncMutex.h"
#include "local/rules/FolderCheck.h"
#include "local/rules/WorkspaceFolderError.h"
#include "local/support/LocalStorage.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PathFunctions.h"
#include "local/support/RunOffThread.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace velmorix::local {

using Folders = std::map<QString, WorkspaceFolder>;

struct WorkspaceFolders::State
{
    QString file;
    QString homePath;
    QStringList protectedPaths;
    Clock clock;
    Folders folders;
    AsyncMutex mutex;
};

namespace {

using State = WorkspaceFolders::State;
using Case = WorkspaceFolderError::Case;

std::vector<WorkspaceFolder> ordered(const Folders &folders)
{
    std::vector<WorkspaceFolder> list;
    for (const auto &[workspace, folder] : folders)
        list.push_back(folder);
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        if (a.addedAt != b.addedAt)
            return a.addedAt < b.addedAt;
        return a.workspaceID < b.workspaceID;
    });
    return list;
}

QCoro::Task<> commit(std::shared_ptr<State> state, Folders next)
{
    JSONValue::Array array;
    for (const WorkspaceFolder &folder : ordered(next))
        array.push_back(folder.toJSON());
    JSONValue encoded(std::move(array));
    co_await localStorage::writeJSONFileOffThread(state->file, std::move(encoded));
    state->folders = std::move(next);
}

QCoro::Task<QString> checkOffThread(QString path, QString home, QStringList protectedPaths)
{
    auto real = std::make_shared<QString>();
    std::function<void()> work = [=] { *real = checkFolderPath(path, home, protectedPaths); };
    co_await runOffThread(std::move(work));
    QString value = *real;
    co_return value;
}

QCoro::Task<WorkspaceFolder> addIn(std::shared_ptr<State> state, QString workspaceID, QString name,
                                   QString path, FolderMode mode, std::stop_token stop)
{
    if (!WorkspaceFolders::isValidWorkspaceID(workspaceID))
        throw WorkspaceFolderError(Case::InvalidWorkspaceID);
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    if (state->folders.contains(workspaceID))
        throw WorkspaceFolderError(Case::AlreadyAdded, workspaceID);
    const QString real = co_await checkOffThread(path, state->homePath, state->protectedPaths);
    const WorkspaceFolder folder{
        workspaceID,  name,
        real,         mode,
        std::nullopt, static_cast<double>(state->clock().toMSecsSinceEpoch()) / 1000.0};
    Folders next = state->folders;
    next[workspaceID] = folder;
    co_await commit(state, std::move(next));
    co_return WorkspaceFolder(folder);
}

template <typename Change>
QCoro::Task<WorkspaceFolder> changeIn(std::shared_ptr<State> state, QString workspaceID,
                                      Change change, std::stop_token stop)
{
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    const auto found = state->folders.find(workspaceID);
    if (found == state->folders.end())
        throw WorkspaceFolderError(Case::UnknownWorkspace, workspaceID);
    WorkspaceFolder folder = found->second;
    change(folder);
    Folders next = state->folders;
    next[workspaceID] = folder;
    co_await commit(state, std::move(next));
    co_return WorkspaceFolder(folder);
}

QCoro::Task<std::optional<WorkspaceFolder>> removeIn(std::shared_ptr<State> state,
                                                     QString workspaceID, std::stop_token stop)
{
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    const auto found = state->folders.find(workspaceID);
    if (found == state->folders.end())
        co_return std::nullopt;
    const WorkspaceFolder removed = found->second;
    Folders next = state->folders;
    next.erase(workspaceID);
    co_await commit(state, std::move(next));
    co_return std::optional<WorkspaceFolder>(removed);
}

} // namespace

WorkspaceFolders::WorkspaceFolders(std::shared_ptr<State> state) : m_state(std::move(state)) {}

WorkspaceFolders::~WorkspaceFolders() = default;

bool WorkspaceFolders::isValidWorkspaceID(const QString &workspaceID)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9][A-Za-z0-9._-]{0,127}"_s));
    return pattern.match(workspaceID).hasMatch();
}

QCoro::Task<std::unique_ptr<WorkspaceFolders>>
WorkspaceFolders::open(QString file, QString homePath, QStringList protectedPaths, Clock clock)
{
    auto state = std::make_shared<State>();
    state->file = file;
    state->clock = std::move(clock);
    std::function<void()> work = [state, homePath, protectedPaths] {
        state->homePath = resolvedRealPath(homePath);
        for (const QString &path : protectedPaths)
            state->protectedPaths.append(resolvedRealPath(path));
    };
    co_await runOffThread(std::move(work));
    const std::optional<JSONValue> stored = co_await localStorage::readJSONFileOffThread(file);
    if (stored) {
        const JSONValue::Array *array = stored->arrayValue();
        if (!array)
            throw LocalStorageError::corrupted(file);
        for (const JSONValue &element : *array) {
            std::optional<WorkspaceFolder> folder = WorkspaceFolder::fromJSON(element);
            if (!folder)
                throw LocalStorageError::corrupted(file);
            state->folders[folder->workspaceID] = std::move(*folder);
        }
    }
    co_return std::make_unique<WorkspaceFolders>(std::move(state));
}

std::vector<WorkspaceFolder> WorkspaceFolders::allFolders() const
{
    return ordered(m_state->folders);
}

std::optional<WorkspaceFolder> WorkspaceFolders::folder(const QString &workspaceID) const
{
    const auto found = m_state->folders.find(workspaceID);
    if (found == m_state->folders.end())
        return std::nullopt;
    return found->second;
}

const QString &WorkspaceFolders::homePath() const
{
    return m_state->homePath;
}

const QStringList &WorkspaceFolders::protectedPaths() const
{
    return m_state->protectedPaths;
}

QCoro::Task<QString> WorkspaceFolders::checkFolderPath(QString path) const
{
    return checkOffThread(std::move(path), m_state->homePath, m_state->protectedPaths);
}

QCoro::Task<WorkspaceFolder> WorkspaceFolders::add(QString workspaceID, QString name, QString path,
                                                   FolderMode mode, std::stop_token stop)
{
    return addIn(m_state, std::move(workspaceID), std::move(name), std::move(path), mode,
                 std::move(stop));
}

QCoro::Task<std::optional<WorkspaceFolder>> WorkspaceFolders::remove(QString workspaceID,
                                                                     std::stop_token stop)
{
    return removeIn(m_state, std::move(workspaceID), std::move(stop));
}

QCoro::Task<WorkspaceFolder> WorkspaceFolders::rename(QString workspaceID, QString name,
                                                      std::stop_token stop)
{
    return changeIn(
        m_state, std::move(workspaceID),
        [name = std::move(name)](WorkspaceFolder &folder) { folder.name = name; }, std::move(stop));
}

QCoro::Task<WorkspaceFolder> WorkspaceFolders::setMode(FolderMode mode, QString workspaceID,
                                                       std::stop_token stop)
{
    return changeIn(
        m_state, std::move(workspaceID), [mode](WorkspaceFolder &folder) { folder.mode = mode; },
        std::move(stop));
}

QCoro::Task<WorkspaceFolder> WorkspaceFolders::setNetwork(std::optional<NetworkAccess> network,
                                                          QString workspaceID, std::stop_token stop)
{
    return changeIn(
        m_state, std::move(workspaceID),
        [network](WorkspaceFolder &folder) { folder.network = network; }, std::move(stop));
}

} // namespace velmorix::local
