#include "tests/desktop/support/ProbeProcess.h"

#include "tests/support/CoroutineTesting.h"

#include <QtCore/QProcessEnvironment>
#include <QtCore/QUrl>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {

ProbeProcess::ProbeProcess(const QString &program, const QByteArray &display,
                           const QString &runtime)
{
    // The display's own keyboard only: no input method, no Wayland, no session bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, QString::fromLatin1(display));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"disabled:"_s);
    environment.remove(u"QT_IM_MODULE"_s);
    environment.remove(u"XMODIFIERS"_s);
    m_process.setProcessEnvironment(environment);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            const qsizetype colon = line.indexOf(':');
            m_reports.append({QString::fromLatin1(line.left(colon)),
                              QUrl::fromPercentEncoding(line.mid(colon + 1))});
        }
    });
    m_process.start(program, {});
}

ProbeProcess::~ProbeProcess()
{
    m_process.kill();
    m_process.waitForFinished();
}

bool ProbeProcess::waitFor(const QString &kind, const QString &text)
{
    return runEventsUntil([&] {
               for (qsizetype i = m_seen; i < m_reports.size(); ++i) {
                   if (m_reports.at(i).first == kind && m_reports.at(i).second == text) {
                       m_seen = i + 1;
                       return true;
                   }
               }
               return m_process.state() == QProcess::NotRunning;
           }) &&
           m_process.state() != QProcess::NotRunning;
}

QStringList ProbeProcess::reports(const QString &kind) const
{
    QStringList texts;
    for (const auto &[each, text] : m_reports) {
        if (each == kind)
            texts.append(text);
    }
    return texts;
}

std::string ProbeProcess::transcript()
{
    QString all = QString::fromUtf8(m_process.readAllStandardError());
    for (const auto &[kind, text] : m_reports)
        all += u'\n' + kind + u": "_s + text;
    return all.toStdString();
}

} // namespace velmorix::desktop
