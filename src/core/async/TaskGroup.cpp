#include "core/async/TaskGroup.h"

#include <algorithm>

namespace velmorix {

void TaskGroup::cancelAll()
{
    for (TaskHandle &task : m_tasks)
        task.cancel();
}

std::size_t TaskGroup::runningCount() const
{
    return std::size_t(std::ranges::count_if(m_tasks, &TaskHandle::isRunning));
}

void TaskGroup::dropEnded()
{
    std::erase_if(m_tasks, [](const TaskHandle &task) { return !task.isRunning(); });
}

} // namespace velmorix
