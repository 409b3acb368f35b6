#pragma once

#include "core/auth/WebAuthenticationPresenting.h"

#include <QtCore/QObject>

#include <memory>

namespace velmorix::app {

class ExternalBrowser;
struct InstanceMessage;

// Browser sign-in through the user's own browser. The authorization address opens there; when
// the server sends the browser back to the program's custom scheme, the desktop starts the
// program with that address (the scheme is registered in the program's desktop entry), and the
// later start hands it over the single-instance channel to receive(), which wakes the waiting
// sign-in. One sign-in waits at a time: a newer one takes the browser's answer over, and the
// older ends as cancelled. Lives on the main thread.
class SystemWebAuthenticationPresenter final : public QObject, public WebAuthenticationPresenting
{
    Q_OBJECT

public:
    explicit SystemWebAuthenticationPresenter(std::shared_ptr<ExternalBrowser> browser,
                                              QObject *parent = nullptr);
    ~SystemWebAuthenticationPresenter() override;

    // Throws SignInError Presentation when no browser opens (or the presenter goes while
    // waiting), Cancelled when a newer sign-in takes over, CancellationError once `stop` is
    // requested.
    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, std::stop_token stop) override;

    bool isWaiting() const { return m_waiter != nullptr; }
    // Gives the waiting sign-in the address the browser was sent to, once; false when none
    // waits or the address has another scheme.
    bool deliverCallback(const QUrl &callback);

public Q_SLOTS:
    // A message of a later start: only the sign-in callback kind is taken.
    bool receive(const velmorix::app::InstanceMessage &message);

private:
    struct Waiter;

    std::shared_ptr<ExternalBrowser> m_browser;
    Waiter *m_waiter = nullptr;
};

} // namespace velmorix::app
