#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <string>
#include <utility>

namespace velmorix::desktop {

// A probe program shown on an X display, its reports ("kind:percent-encoded text" lines on its
// standard output) read as they come. Killed with the object.
class ProbeProcess
{
public:
    ProbeProcess(const QString &program, const QByteArray &display, const QString &runtime);
    ~ProbeProcess();
    ProbeProcess(const ProbeProcess &) = delete;
    ProbeProcess &operator=(const ProbeProcess &) = delete;

    // Waits for a report of `kind` with `text` after the ones already waited for; false when
    // none comes or the probe ended.
    bool waitFor(const QString &kind, const QString &text);
    // The texts of every report of `kind` so far.
    QStringList reports(const QString &kind) const;
    // Everything the probe said, for a failure's message.
    std::string transcript();

private:
    QProcess m_process;
    QList<std::pair<QString, QString>> m_reports;
    qsizetype m_seen = 0;
};

} // namespace velmorix::desktop
