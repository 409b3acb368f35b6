#include "tests/app/support/Program.h"

#include "tests/support/CoroutineTesting.h"

#include <QtCore/QString>

namespace velmorix::app {

Program::Program(const QProcessEnvironment &environment, const QStringList &arguments)
{
    m_process.setProcessEnvironment(environment);
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { m_errors += m_process.readAllStandardError(); });
    m_process.start(QString::fromUtf8(VELMORIX_PROGRAM), arguments);
}

Program::~Program()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5'000))
        m_process.kill();
    m_process.waitForFinished();
}

bool Program::waitForLog(QByteArrayView line)
{
    return runEventsUntil([&] { return logged(line) || !isRunning(); }) && logged(line);
}

std::optional<int> Program::waitForExit()
{
    if (!runEventsUntil([this] { return !isRunning(); }))
        return std::nullopt;
    m_errors += m_process.readAllStandardError();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

} // namespace velmorix::app
