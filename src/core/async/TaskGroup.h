#pragma once

#include "core/async/TaskHandle.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <stop_token>
#include <vector>

namespace velmorix {

// The running operations of a model that may overlap one another. Each runs as its own task;
// destroying the group (or cancelAll()) requests stop of every one still running, so a model that
// keeps its group as its last member never has an operation resume into it once it is gone.
class TaskGroup final
{
public:
    TaskGroup() = default;
    TaskGroup(const TaskGroup &) = delete;
    TaskGroup &operator=(const TaskGroup &) = delete;

    // Runs `body` at once, up to its first suspension, and gives a task that completes when the
    // body has ended and rethrows an error that escaped it. Awaiting it under `stop` ends only the
    // wait (with CancellationError); the operation runs on.
    template <TaskBody Body>
    QCoro::Task<> start(Body body, std::stop_token stop)
    {
        dropEnded();
        TaskHandle task = TaskHandle::start(std::move(body));
        QCoro::Task<> ended = task.finished(std::move(stop));
        m_tasks.push_back(std::move(task));
        return ended;
    }

    // Runs `body` at once, as start() does, for a caller that does not wait for its end.
    template <TaskBody Body>
    void run(Body body)
    {
        dropEnded();
        m_tasks.push_back(TaskHandle::start(std::move(body)));
    }

    void cancelAll();
    std::size_t runningCount() const;

private:
    void dropEnded();

    std::vector<TaskHandle> m_tasks;
};

} // namespace velmorix
