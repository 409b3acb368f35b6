#include "core/async/Suspension.h"

#include "core/async/CancellationError.h"

#include <QtCore/QMetaObject>

#include <utility>

namespace velmorix {

Suspension::Suspension(std::stop_token stop) : m_stop(std::move(stop)) {}

void Suspension::wake()
{
    if (std::exchange(m_woken, true))
        return;
    if (m_waiting)
        postResume();
}

bool Suspension::ready() const noexcept
{
    return m_woken || m_stop.stop_requested();
}

void Suspension::suspend(std::coroutine_handle<> waiting)
{
    m_waiting = waiting;
    // Runs the callback at once when stop came in since ready(); it only posts.
    m_onStop.emplace(m_stop, RequestResume{this});
}

void Suspension::resumed() const
{
    throwIfStopped(m_stop);
}

void Suspension::RequestResume::operator()() const
{
    suspension->postResume();
}

void Suspension::postResume()
{
    QMetaObject::invokeMethod(
        &m_context, [this] { resume(); }, Qt::QueuedConnection);
}

void Suspension::resume()
{
    // Both wake() and a stop request may have posted; only the first resumes.
    const auto waiting = std::exchange(m_waiting, nullptr);
    if (waiting)
        waiting.resume(); // may destroy this suspension with its frame
}

} // namespace velmorix
