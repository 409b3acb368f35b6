#include "local/rules/DefaultFolderStore.h"

#include "core/async/AsyncMutex.h"
#include "local/rules/FolderCheck.h"
#include "local/rules/WorkspaceFolderError.h"
#include "local/support/ActionError.h"
#include "local/support/LocalStorage.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PathFunctions.h"
#include "local/support/RunOffThread.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmorix::local {

FolderMode DefaultFolder::allowedMode(FolderMode mode)
{
    return mode;
}

struct DefaultFolderStore::State
{
    QString file;
    QString homePath;
    QString directory;
    QStringList protectedPaths;
    // As read or last written.
    Settings settings;
    // Switched off but not (yet) stored: commands stay off whatever the file says.
    bool offNow = false;
    AsyncMutex mutex;

    Settings inForce() const
    {
        Settings current = settings;
        current.isEnabled = current.isEnabled && !offNow;
        return current;
    }
};

namespace {

using State = DefaultFolderStore::State;
using Settings = DefaultFolderStore::Settings;

const QString tellThePerson =
    u"Скажите об этом человеку: он может выбрать для чата другую папку."_s;

WorkspaceFolder folderAt(const State &state)
{
    const QString path = realPath(state.directory).value_or(state.directory);
    return {DefaultFolder::workspaceID,
            DefaultFolder::name,
            path,
            DefaultFolder::allowedMode(state.settings.mode),
            state.settings.network,
            0};
}

struct Snapshot
{
    QString homePath;
    QString directory;
    QStringList protectedPaths;
    Settings settings;
};

Snapshot snapshotOf(const State &state)
{
    return {state.homePath, state.directory, state.protectedPaths, state.inForce()};
}

WorkspaceFolder prepareAt(const Snapshot &snapshot)
{
    const QString shown = abbreviatedPath(snapshot.directory, snapshot.homePath);
    const QByteArray native = QFile::encodeName(snapshot.directory);
    struct stat info
    {};
    if (::lstat(native.constData(), &info) != 0 && errno == ENOENT &&
        ::mkdir(native.constData(), 0777) != 0 && errno != EEXIST) {
        throw ActionError(ActionError::Code::Internal,
                          u"Не удалось создать папку по умолчанию "_s + shown + u": "_s +
                              QString::fromLocal8Bit(std::strerror(errno)) + u' ' + tellThePerson);
    }
    try {
        checkFolderPath(snapshot.directory, snapshot.homePath, snapshot.protectedPaths);
    } catch (const WorkspaceFolderError &error) {
        throw ActionError(ActionError::Code::WorkspaceUnknown,
                          u"С папкой по умолчанию "_s + shown + u" работать нельзя: "_s +
                              error.text() + u' ' + tellThePerson);
    }
    State state;
    state.directory = snapshot.directory;
    state.settings = snapshot.settings;
    return folderAt(state);
}

// The edit is applied under the store's lock, so queued changes build on each other.
QCoro::Task<> change(std::shared_ptr<State> state, std::function<void(Settings &)> edit,
                     std::stop_token stop)
{
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    Settings next = state->settings;
    edit(next);
    if (next != state->settings) {
        JSONValue encoded = next.toJSON();
        co_await localStorage::writeJSONFileOffThread(state->file, std::move(encoded));
    }
    state->settings = next;
    if (next.isEnabled)
        state->offNow = false;
}

} // namespace

JSONValue DefaultFolderStore::Settings::toJSON() const
{
    JSONValue::Object object;
    object.insert(u"enabled"_s, isEnabled);
    object.insert(u"mode"_s, rawValue(mode));
    if (network)
        object.insert(u"network"_s, rawValue(*network));
    return JSONValue(std::move(object));
}

std::optional<DefaultFolderStore::Settings>
DefaultFolderStore::Settings::fromJSON(const JSONValue &value)
{
    if (!value.objectValue())
        return std::nullopt;
    Settings settings;
    if (const JSONValue *enabled = value.find(u"enabled")) {
        if (!enabled->boolValue())
            return std::nullopt;
        settings.isEnabled = *enabled->boolValue();
    }
    if (const JSONValue *mode = value.find(u"mode")) {
        const auto text = mode->stringValue();
        const auto parsed = text ? folderModeFromRaw(*text) : std::nullopt;
        if (!parsed)
            return std::nullopt;
        settings.mode = *parsed;
    }
    if (const JSONValue *network = value.find(u"network")) {
        const auto text = network->stringValue();
        settings.network = text ? networkAccessFromRaw(*text) : std::nullopt;
        if (!settings.network)
            return std::nullopt;
    }
    return settings;
}

DefaultFolderStore::DefaultFolderStore(std::shared_ptr<State> state) : m_state(std::move(state)) {}

DefaultFolderStore::~DefaultFolderStore() = default;

QCoro::Task<std::unique_ptr<DefaultFolderStore>>
DefaultFolderStore::open(QString file, QString homePath, QStringList protectedPaths)
{
    auto state = std::make_shared<State>();
    state->file = file;
    std::function<void()> work = [state, homePath, protectedPaths] {
        state->homePath = resolvedRealPath(homePath);
        state->directory = QDir(state->homePath).filePath(DefaultFolder::directoryName);
        for (const QString &path : protectedPaths)
            state->protectedPaths.append(resolvedRealPath(path));
    };
    co_await runOffThread(std::move(work));
    if (const std::optional<JSONValue> stored =
            co_await localStorage::readJSONFileOffThread(file)) {
        const std::optional<Settings> settings = Settings::fromJSON(*stored);
        if (!settings)
            throw LocalStorageError::corrupted(file);
        state->settings = *settings;
    }
    co_return std::make_unique<DefaultFolderStore>(std::move(state));
}

DefaultFolderStore::Settings DefaultFolderStore::settings() const
{
    return m_state->inForce();
}

const QString &DefaultFolderStore::directory() const
{
    return m_state->directory;
}

QCoro::Task<WorkspaceFolder> DefaultFolderStore::folder() const
{
    const Snapshot snapshot = snapshotOf(*m_state);
    auto result = std::make_shared<WorkspaceFolder>();
    std::function<void()> work = [snapshot, result] {
        State state;
        state.directory = snapshot.directory;
        state.settings = snapshot.settings;
        *result = folderAt(state);
    };
    co_await runOffThread(std::move(work));
    WorkspaceFolder value = *result;
    co_return value;
}

QCoro::Task<WorkspaceFolder> DefaultFolderStore::prepare() const
{
    const Snapshot snapshot = snapshotOf(*m_state);
    auto result = std::make_shared<WorkspaceFolder>();
    std::function<void()> work = [snapshot, result] { *result = prepareAt(snapshot); };
    co_await runOffThread(std::move(work));
    WorkspaceFolder value = *result;
    co_return value;
}

QCoro::Task<> DefaultFolderStore::setEnabled(bool enabled, std::stop_token stop)
{
    // Off means off from this moment, before the write and whether or not it succeeds.
    if (!enabled)
        m_state->offNow = true;
    return change(
        m_state, [enabled](Settings &next) { next.isEnabled = enabled; }, std::move(stop));
}

QCoro::Task<> DefaultFolderStore::setMode(FolderMode mode, std::stop_token stop)
{
    return change(
        m_state, [mode](Settings &next) { next.mode = DefaultFolder::allowedMode(mode); },
        std::move(stop));
}

QCoro::Task<> DefaultFolderStore::setNetwork(std::optional<NetworkAccess> network,
                                             std::stop_token stop)
{
    return change(
        m_state, [network](Settings &next) { next.network = network; }, std::move(stop));
}

} // namespace velmorix::local
