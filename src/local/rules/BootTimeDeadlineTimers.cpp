#include "local/rules/BootTimeDeadlineTimers.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

namespace velmorix::local {

namespace {

// The timerfd and its notifier. Released with deleteLater, so that a callback which lets its
// handle go never deletes the notifier inside the notifier's own signal.
class ArmedDeadline final : public QObject
{
public:
    ArmedDeadline(int fd, std::function<void()> expired) : m_fd(fd), m_expired(std::move(expired))
    {
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { fire(); });
    }
    ~ArmedDeadline() override { ::close(m_fd); }

    void disarm()
    {
        m_expired = nullptr;
        m_notifier->setEnabled(false);
    }

private:
    void fire()
    {
        std::uint64_t expirations = 0;
        while (::read(m_fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
        }
        m_notifier->setEnabled(false);
        if (auto expired = std::exchange(m_expired, nullptr))
            expired();
    }

    int m_fd;
    std::function<void()> m_expired;
    QSocketNotifier *m_notifier = nullptr;
};

class BootTimeDeadline final : public DeadlineTimer
{
public:
    explicit BootTimeDeadline(ArmedDeadline *armed) : m_armed(armed) {}
    ~BootTimeDeadline() override
    {
        if (m_armed) {
            m_armed->disarm();
            m_armed->deleteLater();
        }
    }

private:
    QPointer<ArmedDeadline> m_armed;
};

// A deadline that could not be armed fires at once rather than never: a request nobody can time
// out must not wait forever.
class ImmediateDeadline final : public DeadlineTimer
{
public:
    explicit ImmediateDeadline(std::function<void()> expired) : m_context(new QObject)
    {
        QMetaObject::invokeMethod(
            m_context,
            [armed = m_armed, expired = std::move(expired)] {
                if (std::exchange(*armed, false))
                    expired();
            },
            Qt::QueuedConnection);
    }
    ~ImmediateDeadline() override
    {
        *m_armed = false;
        m_context->deleteLater();
    }

private:
    std::shared_ptr<bool> m_armed = std::make_shared<bool>(true);
    QObject *m_context;
};

} // namespace

std::unique_ptr<DeadlineTimer> BootTimeDeadlineTimers::start(std::chrono::milliseconds after,
                                                             std::function<void()> expired)
{
    const int fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return std::make_unique<ImmediateDeadline>(std::move(expired));
    const auto count = std::max<std::chrono::milliseconds::rep>(after.count(), 1);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(count / 1000);
    spec.it_value.tv_nsec = static_cast<long>((count % 1000) * 1'000'000);
    if (::timerfd_settime(fd, 0, &spec, nullptr) != 0) {
        ::close(fd);
        return std::make_unique<ImmediateDeadline>(std::move(expired));
    }
    return std::make_unique<BootTimeDeadline>(new ArmedDeadline(fd, std::move(expired)));
}

} // namespace velmorix::local
