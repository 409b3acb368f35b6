#include "tests/desktop/support/VirtualDisplay.h"

#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {

VirtualDisplay::VirtualDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty())
        return;
    // -displayfd: the server takes the first free display and writes its number once it
    // accepts connections.
    m_server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s,
                          u"640x480x24"_s});
    if (!m_server.waitForStarted())
        return;
    QByteArray output;
    while (!output.contains('\n') && m_server.waitForReadyRead(10'000))
        output += m_server.readAllStandardOutput();
    const QByteArray number = output.trimmed();
    if (!number.isEmpty())
        m_name = ':' + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5'000))
        m_server.kill();
    m_server.waitForFinished();
}

} // namespace velmorix::desktop
