#pragma once

#include <QtCore/QString>

namespace velmorix::ui {

// How far the browser sign-in has come, as the sign-in screen shows it.
class SignInPhase
{
public:
    enum class Kind {
        // The last sign-in ended with an error, or the session could no longer be refreshed;
        // the screen shows the message.
        Failed,
        // Nothing running.
        Idle,
        // The sign-in has started and waits for the browser.
        WaitingForBrowser,
        // The browser sign-in succeeded; the session's models are being built.
        Finishing,
    };

    SignInPhase() = default;
    static SignInPhase failed(QString message)
    {
        return SignInPhase(Kind::Failed, std::move(message));
    }
    static SignInPhase idle() { return SignInPhase(Kind::Idle, {}); }
    static SignInPhase waitingForBrowser() { return SignInPhase(Kind::WaitingForBrowser, {}); }
    static SignInPhase finishing() { return SignInPhase(Kind::Finishing, {}); }

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }
    // Failed only; empty otherwise.
    const QString &message() const { return m_message; }
    // "failed", "idle", "waitingForBrowser" or "finishing": what QML compares against.
    QString rawValue() const;

    friend bool operator==(const SignInPhase &, const SignInPhase &) = default;

private:
    SignInPhase(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind = Kind::Idle;
    QString m_message;
};

} // namespace velmorix::ui
