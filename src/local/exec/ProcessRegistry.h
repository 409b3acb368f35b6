#pragma once

#include "local/exec/RunningCommand.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>
#include <mutex>

namespace velmorix::local {

// The one table of the commands running for action calls, by call identifier, so that a cancel,
// the "stop" action or a stop of everything reaches them. It also remembers calls stopped before
// their command started, so that such a command is stopped the moment it starts. Used from the
// GUI thread and from run tasks; the lock is held only for the table and released before any
// command is stopped.
class ProcessRegistry
{
public:
    // The runner's start: the command is stopped at once when its call was stopped already.
    void registerCommand(const QString &callID, std::shared_ptr<RunningCommand> command,
                         const QString &workspaceID);
    // Marks the call stopped and stops its command, if it has one; true when it had.
    bool stopCall(const QString &callID);
    // Stops every registered command; the table stays as it is. Gives how many were stopped.
    int stopAll();
    // The call is over: it leaves both collections.
    void remove(const QString &callID);

    bool isRegistered(const QString &callID) const;
    bool isMarkedStopped(const QString &callID) const;

private:
    struct Entry
    {
        std::shared_ptr<RunningCommand> command;
        QString workspaceID;
    };

    mutable std::mutex m_lock;
    QHash<QString, Entry> m_entries;
    QSet<QString> m_stoppedCalls;
};

} // namespace velmorix::local
