#pragma once

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <string>

namespace velmorix::ui {

// A PulseAudio server of the test's own: its socket and pipes in a temporary folder, no other
// client, no hardware. PulseAudio refuses to run as root outside system mode, so as root it runs
// as the unprivileged user "nobody" (setpriv); the test itself, as root, still reaches the pipes.
// Ended with the object.
class PrivateSoundServer
{
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    bool isRunning() const;
    // The environment a client of this server runs with.
    QProcessEnvironment clientEnvironment() const;
    // Where the pipe of a source or sink named `name` lies.
    QString pipe(const QString &name) const;
    // A source reading float samples at `rate` from its pipe, and a sink writing them to its
    // pipe at the pace of the clock.
    bool addPipeSource(const QString &name, int rate);
    bool addPipeSink(const QString &name, int rate);
    bool pactl(const QStringList &arguments) const;
    // The server's own messages, for a failure's report.
    std::string log();

private:
    QTemporaryDir m_root;
    QString m_run;
    QProcess m_server;
};

} // namespace velmorix::ui
