#pragma once

#include "core/json/JSONValue.h"
#include "local/rules/WorkspaceFolder.h"

#include <QCoro/QCoroTask>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmorix::local {

// The fixed folder "~/Velmorix" where chats without a chosen folder let the agent work.
namespace DefaultFolder {

inline const QString workspaceID;
inline const QString directoryName = QStringLiteral("Velmorix");
inline const QString name = QStringLiteral("Папка по умолчанию");
inline const QString chatCommandsOffText = QStringLiteral(
    "Команды в обычных чатах на этом компьютере выключены. Включить их может только человек — в "
    "настройках приложения Velmorix, на вкладке «Папки».");

// The actions whose journal entries the interface shows under the default folder's name.
inline const QStringList folderActions{QStringLiteral("exec"),      QStringLiteral("tree"),
                                       QStringLiteral("read_file"), QStringLiteral("write_file"),
                                       QStringLiteral("diff"),      QStringLiteral("usage"),
                                       QStringLiteral("stop")};

// Every mode may be chosen for the default folder.
FolderMode allowedMode(FolderMode mode);

} // namespace DefaultFolder

// The default folder's settings ("default-folder.json") and its preparation before a call runs
// there. Changes are written off the GUI thread, one at a time.
class DefaultFolderStore
{
public:
    struct Settings
    {
        bool isEnabled = true;
        FolderMode mode = FolderMode::Ask;
        std::optional<NetworkAccess> network;

        friend bool operator==(const Settings &, const Settings &) = default;
        JSONValue toJSON() const;
        static std::optional<Settings> fromJSON(const JSONValue &value);
    };

    // Throws LocalStorageError when the file cannot be read or does not decode.
    static QCoro::Task<std::unique_ptr<DefaultFolderStore>> open(QString file, QString homePath,
                                                                 QStringList protectedPaths);

    // In force: off from the moment it was switched off, even when that could not be stored.
    Settings settings() const;
    const QString &directory() const;

    // The default folder as a workspace folder: its real path when it exists.
    QCoro::Task<WorkspaceFolder> folder() const;
    // Creates the folder when missing and checks it as a chosen folder would be; throws
    // ActionError.
    QCoro::Task<WorkspaceFolder> prepare() const;

    // Throw LocalStorageError when the write fails. Switching off takes effect at once, even when
    // it cannot be stored.
    QCoro::Task<> setEnabled(bool enabled, std::stop_token stop);
    QCoro::Task<> setMode(FolderMode mode, std::stop_token stop);
    QCoro::Task<> setNetwork(std::optional<NetworkAccess> network, std::stop_token stop);

    struct State;
    explicit DefaultFolderStore(std::shared_ptr<State> state);
    ~DefaultFolderStore();

private:
    std::shared_ptr<State> m_state;
};

} // namespace velmorix::local
