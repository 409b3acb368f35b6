#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <optional>

namespace velmorix::ui {

// Which folder of this computer is attached to which ordinary chat, kept in "chat-folders.json"
// in the local storage folder so the attachment survives a restart. The file is written whole,
// atomically and private (0600) from its creation, off the GUI thread, one write at a time.
// Nothing of reading or writing is ever reported: a failed write leaves the previous file and
// the next change writes everything again.
class ChatFolderStore
{
public:
    // At most this many chats keep an attachment; the oldest changes go first.
    static constexpr std::size_t capacity = 300;

    struct Entry
    {
        QString workspaceID;
        // Seconds since 1970.
        double at = 0;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // Reads the file off the GUI thread; a missing, unreadable or undecodable file (or one entry
    // that does not decode) gives an empty store.
    static QCoro::Task<ChatFolderStore> open(QString directory);

    const QString &file() const;
    const std::map<QString, Entry> &entries() const;
    // Chat identifier to workspace identifier.
    QHash<QString, QString> attachments() const;

    // Attaches, replaces or removes (no workspace) the chat's folder and writes the file; an
    // unchanged attachment writes nothing and keeps its date.
    QCoro::Task<> set(std::optional<QString> workspaceID, QString chatID, QDateTime at);

    struct State;
    explicit ChatFolderStore(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> m_state;
};

} // namespace velmorix::ui
