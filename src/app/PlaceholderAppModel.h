#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

namespace velmorix::app {

// Stands in for the app model until it lands: the same names the main window's root binds to,
// and no work behind them. Starting it leaves "launching" for the sign-in screen, as a start with
// no stored session does.
class PlaceholderAppModel : public QObject
{
    Q_OBJECT

    // "launching", "signIn" or "main".
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
    // "idle", "waitingForBrowser", "finishing" or "failed".
    Q_PROPERTY(QString signInPhase READ signInPhase NOTIFY signInPhaseChanged)
    Q_PROPERTY(QString serverInput READ serverInput WRITE setServerInput NOTIFY serverInputChanged)
    Q_PROPERTY(bool canSignIn READ canSignIn NOTIFY serverInputChanged)
    Q_PROPERTY(bool launchesAtLogin READ launchesAtLogin WRITE setLaunchesAtLogin NOTIFY
                   launchesAtLoginChanged)

public:
    explicit PlaceholderAppModel(QObject *parent = nullptr);

    QString screen() const { return m_screen; }
    QString signInPhase() const { return m_signInPhase; }
    QString serverInput() const { return m_serverInput; }
    void setServerInput(const QString &text);
    bool canSignIn() const;
    bool launchesAtLogin() const { return m_launchesAtLogin; }
    void setLaunchesAtLogin(bool enabled);

    void start();
    Q_INVOKABLE void signIn() {}
    Q_INVOKABLE void cancelSignIn() {}
    Q_INVOKABLE void signOut() {}

Q_SIGNALS:
    void screenChanged();
    void signInPhaseChanged();
    void serverInputChanged();
    void launchesAtLoginChanged();

private:
    QString m_screen = QStringLiteral("launching");
    QString m_signInPhase = QStringLiteral("idle");
    QString m_serverInput;
    bool m_launchesAtLogin = false;
};

} // namespace velmorix::app
