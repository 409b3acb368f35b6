#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix::app {

// The built program started as the desktop starts it, its stderr collected as it comes. Ended
// (terminated, then killed) with the object when it still runs.
class Program
{
public:
    explicit Program(const QProcessEnvironment &environment, const QStringList &arguments = {});
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool logged(QByteArrayView line) const { return m_errors.contains(line); }
    // Waits until `line` is in the log; false when the program ended or the wait ran out.
    bool waitForLog(QByteArrayView line);
    // The exit code, or none when it did not end within the event-loop limit.
    std::optional<int> waitForExit();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    const QByteArray &errors() const { return m_errors; }

private:
    QProcess m_process;
    QByteArray m_errors;
};

} // namespace velmorix::app
