#pragma once

#include "core/async/WaiterList.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmorix::chat {

// A text that one side delivers once and the other awaits: the answer of a dictation's stop.
class PendingText final
{
public:
    // Only the first delivery counts.
    void resume(QString text)
    {
        if (m_text)
            return;
        m_text = std::move(text);
        m_waiters.wakeAll();
    }

    // The delivered text; CancellationError once `stop` is requested first.
    static QCoro::Task<QString> wait(std::shared_ptr<PendingText> pending, std::stop_token stop)
    {
        if (!pending->m_text)
            co_await pending->m_waiters.wait(std::move(stop));
        co_return QString(*pending->m_text);
    }

private:
    std::optional<QString> m_text;
    WaiterList m_waiters;
};

} // namespace velmorix::chat
