#include "ui/appmodel/ChatFolderStore.h"

#include "core/async/AsyncMutex.h"
#include "core/json/JSONValue.h"
#include "local/support/LocalStorage.h"
#include "local/support/LocalStorageError.h"

#include <QtCore/QDir>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

struct ChatFolderStore::State
{
    QString file;
    std::map<QString, Entry> entries;
    AsyncMutex writing;
};

namespace {

std::map<QString, ChatFolderStore::Entry> decoded(const JSONValue &value)
{
    const JSONValue::Object *object = value.objectValue();
    if (object == nullptr)
        return {};
    std::map<QString, ChatFolderStore::Entry> entries;
    for (const auto &[chat, member] : *object) {
        const std::optional<QString> workspace = member[u"workspace_id"].stringValue();
        const std::optional<double> at = member[u"at"].doubleValue();
        // One entry that does not decode spoils the whole file.
        if (member.objectValue() == nullptr || !workspace || !at || !std::isfinite(*at))
            return {};
        entries.emplace(chat, ChatFolderStore::Entry{*workspace, *at});
    }
    return entries;
}

JSONValue encoded(const std::map<QString, ChatFolderStore::Entry> &entries)
{
    JSONValue::Object object;
    for (const auto &[chat, entry] : entries)
        object.insert(chat,
                      JSONValue::object({{u"at", entry.at}, {u"workspace_id", entry.workspaceID}}));
    return JSONValue(std::move(object));
}

// Not a member: the store may go while the write runs.
QCoro::Task<> writeState(std::shared_ptr<ChatFolderStore::State> state)
{
    const AsyncMutex::Guard held = co_await state->writing.lock({});
    try {
        co_await local::localStorage::writeJSONFileOffThread(state->file, encoded(state->entries));
    } catch (const local::LocalStorageError &) {
        // The next change writes everything again.
    }
}

} // namespace

ChatFolderStore::ChatFolderStore(std::shared_ptr<State> state) : m_state(std::move(state)) {}

QCoro::Task<ChatFolderStore> ChatFolderStore::open(QString directory)
{
    auto state = std::make_shared<State>();
    state->file = QDir(directory).filePath(u"chat-folders.json"_s);
    try {
        if (const std::optional<JSONValue> stored =
                co_await local::localStorage::readJSONFileOffThread(state->file))
            state->entries = decoded(*stored);
    } catch (const local::LocalStorageError &) {
        // Read as empty; the next change replaces the file.
    }
    co_return ChatFolderStore(std::move(state));
}

const QString &ChatFolderStore::file() const
{
    return m_state->file;
}

const std::map<QString, ChatFolderStore::Entry> &ChatFolderStore::entries() const
{
    return m_state->entries;
}

QHash<QString, QString> ChatFolderStore::attachments() const
{
    QHash<QString, QString> attached;
    for (const auto &[chat, entry] : m_state->entries)
        attached.insert(chat, entry.workspaceID);
    return attached;
}

QCoro::Task<> ChatFolderStore::set(std::optional<QString> workspaceID, QString chatID, QDateTime at)
{
    std::map<QString, Entry> &entries = m_state->entries;
    const auto current = entries.find(chatID);
    const std::optional<QString> attached =
        current == entries.end() ? std::nullopt
                                 : std::optional<QString>(current->second.workspaceID);
    if (attached == workspaceID)
        return []() -> QCoro::Task<> { co_return; }();
    if (workspaceID)
        entries[chatID] = Entry{*workspaceID, double(at.toMSecsSinceEpoch()) / 1000.0};
    else
        entries.erase(chatID);
    if (entries.size() > capacity) {
        std::vector<std::pair<QString, double>> byAge;
        for (const auto &[chat, entry] : entries)
            byAge.emplace_back(chat, entry.at);
        std::stable_sort(byAge.begin(), byAge.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
        const std::size_t excess = entries.size() - capacity;
        for (std::size_t i = 0; i < excess; ++i)
            entries.erase(byAge[i].first);
    }
    return writeState(m_state);
}

} // namespace velmorix::ui
