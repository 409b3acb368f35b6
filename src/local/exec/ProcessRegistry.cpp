#include "local/exec/ProcessRegistry.h"

#include <vector>

namespace velmorix::local {

void ProcessRegistry::registerCommand(const QString &callID,
                                      std::shared_ptr<RunningCommand> command,
                                      const QString &workspaceID)
{
    bool stopped = false;
    {
        const std::lock_guard guard(m_lock);
        m_entries.insert(callID, Entry{command, workspaceID});
        stopped = m_stoppedCalls.contains(callID);
    }
    if (stopped)
        command->requestStop();
}

bool ProcessRegistry::stopCall(const QString &callID)
{
    std::shared_ptr<RunningCommand> command;
    {
        const std::lock_guard guard(m_lock);
        m_stoppedCalls.insert(callID);
        const auto entry = m_entries.constFind(callID);
        if (entry != m_entries.cend())
            command = entry->command;
    }
    if (!command)
        return false;
    command->requestStop();
    return true;
}

int ProcessRegistry::stopAll()
{
    std::vector<std::shared_ptr<RunningCommand>> commands;
    {
        const std::lock_guard guard(m_lock);
        for (const Entry &entry : m_entries)
            commands.push_back(entry.command);
    }
    for (const auto &command : commands)
        command->requestStop();
    return static_cast<int>(commands.size());
}

void ProcessRegistry::remove(const QString &callID)
{
    const std::lock_guard guard(m_lock);
    m_entries.remove(callID);
    m_stoppedCalls.remove(callID);
}

bool ProcessRegistry::isRegistered(const QString &callID) const
{
    const std::lock_guard guard(m_lock);
    return m_entries.contains(callID);
}

bool ProcessRegistry::isMarkedStopped(const QString &callID) const
{
    const std::lock_guard guard(m_lock);
    return m_stoppedCalls.contains(callID);
}

} // namespace velmorix::local
