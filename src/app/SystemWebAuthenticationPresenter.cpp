#include "app/SystemWebAuthenticationPresenter.h"

#include "app/ExternalBrowser.h"
#include "app/InstanceMessage.h"
#include "app/LaunchArguments.h"
#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"
#include "core/auth/SignInError.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <optional>
#include <utility>

namespace velmorix::app {

// Lives in the frame of the waiting authenticate() call.
struct SystemWebAuthenticationPresenter::Waiter
{
    Waiter(QString scheme, std::stop_token stop)
        : scheme(std::move(scheme)), suspension(std::move(stop))
    {}

    QString scheme;
    std::optional<QUrl> callback;
    std::optional<SignInError> failure;
    Suspension suspension;

    void end(SignInError error)
    {
        failure = std::move(error);
        suspension.wake();
    }
};

SystemWebAuthenticationPresenter::SystemWebAuthenticationPresenter(
    std::shared_ptr<ExternalBrowser> browser, QObject *parent)
    : QObject(parent), m_browser(std::move(browser))
{}

SystemWebAuthenticationPresenter::~SystemWebAuthenticationPresenter()
{
    if (Waiter *waiter = std::exchange(m_waiter, nullptr))
        waiter->end(SignInError(SignInError::Case::Presentation));
}

QCoro::Task<QUrl> SystemWebAuthenticationPresenter::authenticate(QUrl url, QString callbackScheme,
                                                                 std::stop_token stop)
{
    throwIfStopped(stop);
    const QPointer<SystemWebAuthenticationPresenter> alive(this);
    Waiter waiter(callbackScheme.toLower(), std::move(stop));
    if (Waiter *older = std::exchange(m_waiter, &waiter))
        older->end(SignInError(SignInError::Case::Cancelled));
    if (!m_browser->open(url)) {
        if (m_waiter == &waiter)
            m_waiter = nullptr;
        throw SignInError(SignInError::Case::Presentation);
    }
    try {
        co_await waiter.suspension;
    } catch (const CancellationError &) {
        if (alive && m_waiter == &waiter)
            m_waiter = nullptr;
        throw;
    }
    if (alive && m_waiter == &waiter)
        m_waiter = nullptr;
    if (waiter.failure)
        throw *waiter.failure;
    co_return *waiter.callback;
}

bool SystemWebAuthenticationPresenter::deliverCallback(const QUrl &callback)
{
    if (m_waiter == nullptr || !callback.isValid() ||
        callback.scheme().toLower() != m_waiter->scheme)
        return false;
    Waiter *waiter = std::exchange(m_waiter, nullptr);
    waiter->callback = callback;
    waiter->suspension.wake();
    return true;
}

bool SystemWebAuthenticationPresenter::receive(const InstanceMessage &message)
{
    if (message.kind != LaunchArguments::signInCallback || message.arguments.size() != 1)
        return false;
    return deliverCallback(QUrl(message.arguments.first(), QUrl::StrictMode));
}

} // namespace velmorix::app
