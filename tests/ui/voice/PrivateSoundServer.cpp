#include "tests/ui/voice/PrivateSoundServer.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

// Generous: a loaded two-core machine may take seconds to start a server.
constexpr int startLimitMs = 20'000;

} // namespace

PrivateSoundServer::PrivateSoundServer()
{
    const bool asRoot = ::geteuid() == 0;
    const passwd *nobody = asRoot ? ::getpwnam("nobody") : nullptr;
    ::chmod(QFile::encodeName(m_root.path()).constData(), 0755);
    m_run = m_root.filePath(u"run"_s);
    QDir().mkpath(m_run);
    const QByteArray run = QFile::encodeName(m_run);
    if (nobody != nullptr && ::chown(run.constData(), nobody->pw_uid, nobody->pw_gid) != 0)
        return;
    ::chmod(run.constData(), 0700);

    QFile script(m_root.filePath(u"default.pa"_s));
    if (!script.open(QIODevice::WriteOnly))
        return;
    script.write("load-module module-native-protocol-unix auth-anonymous=1 socket=" + run +
                 "/native\n"
                 "load-module module-null-sink sink_name=quiet\n");
    script.close();
    QFile client(m_root.filePath(u"client.conf"_s));
    if (!client.open(QIODevice::WriteOnly))
        return;
    client.write("autospawn = no\n");
    client.close();

    QProcessEnvironment environment;
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        environment.insert(QString::fromLatin1(name), m_run);
    environment.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{u"pulseaudio"_s,
                          u"-n"_s,
                          u"-F"_s,
                          script.fileName(),
                          u"--daemonize=no"_s,
                          u"--use-pid-file=no"_s,
                          u"--exit-idle-time=-1"_s,
                          u"--disable-shm=yes"_s,
                          u"--log-target=stderr"_s};
    if (asRoot) {
        arguments =
            QStringList{u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s} + arguments;
        m_server.start(u"setpriv"_s, arguments);
    } else {
        m_server.start(arguments.takeFirst(), arguments);
    }
    m_server.waitForStarted(startLimitMs);
    const QDeadlineTimer deadline(startLimitMs);
    while (!deadline.hasExpired() && m_server.state() != QProcess::NotRunning &&
           !QFileInfo::exists(m_run + u"/native"_s))
        QThread::msleep(20);
}

PrivateSoundServer::~PrivateSoundServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

bool PrivateSoundServer::isRunning() const
{
    return m_server.state() == QProcess::Running && QFileInfo::exists(m_run + u"/native"_s);
}

QProcessEnvironment PrivateSoundServer::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PULSE_SERVER"_s, u"unix:"_s + m_run + u"/native"_s);
    // No cookie is needed, and the client must never spawn a server of its own.
    environment.insert(u"PULSE_CLIENTCONFIG"_s, m_root.filePath(u"client.conf"_s));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return environment;
}

QString PrivateSoundServer::pipe(const QString &name) const
{
    return m_run + u"/"_s + name + u".pipe"_s;
}

bool PrivateSoundServer::addPipeSource(const QString &name, int rate)
{
    return pactl({u"load-module"_s, u"module-pipe-source"_s, u"source_name="_s + name,
                  u"file="_s + pipe(name), u"format=float32le"_s,
                  u"rate="_s + QString::number(rate), u"channels=1"_s});
}

bool PrivateSoundServer::addPipeSink(const QString &name, int rate)
{
    return pactl({u"load-module"_s, u"module-pipe-sink"_s, u"sink_name="_s + name,
                  u"file="_s + pipe(name), u"format=float32le"_s,
                  u"rate="_s + QString::number(rate), u"channels=1"_s,
                  u"use_system_clock_for_timing=yes"_s});
}

bool PrivateSoundServer::pactl(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.start(u"pactl"_s, arguments);
    return process.waitForFinished(startLimitMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

std::string PrivateSoundServer::log()
{
    m_server.waitForFinished(100);
    return m_server.readAll().toStdString() + m_server.errorString().toStdString();
}

} // namespace velmorix::ui
