#include "tests/desktop/support/VirtualDisplay.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {

namespace {

const QString systemKeyboardData = u"/usr/share/X11/xkb"_s;

} // namespace

VirtualDisplay::VirtualDisplay(const QString &secondLayout)
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty())
        return;
    // -displayfd: the server takes the first free display and writes its number once it
    // accepts connections.
    QStringList arguments{u"-displayfd"_s, u"1"_s, u"-nolisten"_s,  u"tcp"_s,
                          u"-screen"_s,    u"0"_s, u"1280x800x24"_s};
    if (!secondLayout.isEmpty()) {
        if (!makeKeyboardData(secondLayout))
            return;
        arguments << u"-xkbdir"_s << m_keyboardData->path();
    }
    m_server.start(xvfb, arguments);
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

bool VirtualDisplay::makeKeyboardData(const QString &secondLayout)
{
    m_keyboardData = std::make_unique<QTemporaryDir>();
    const QDir system(systemKeyboardData);
    QFile rules(system.filePath(u"rules/evdev"_s));
    if (!m_keyboardData->isValid() || !rules.open(QIODevice::ReadOnly))
        return false;
    // Links to everything but the one rules file, which is a changed copy.
    const QDir own(m_keyboardData->path());
    for (const QString &entry : system.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != u"rules" && !QFile::link(system.filePath(entry), own.filePath(entry)))
            return false;
    }
    if (!own.mkdir(u"rules"_s))
        return false;
    const QDir systemRules(system.filePath(u"rules"_s));
    for (const QString &entry : systemRules.entryList(QDir::Files)) {
        if (entry != u"evdev" &&
            !QFile::link(systemRules.filePath(entry), own.filePath(u"rules/"_s + entry)))
            return false;
    }
    // "*  *  =  pc+%l%(v)": the symbols of any model and layout without a rule of their own.
    static const QRegularExpression fallback(uR"(^(\s*\*\s+\*\s+=\s+pc\+%l%\(v\))\s*$)"_s,
                                             QRegularExpression::MultilineOption);
    QString text = QString::fromUtf8(rules.readAll());
    if (!text.contains(fallback))
        return false;
    text.replace(fallback, u"\\1+"_s + secondLayout + u":2+capslock(grouplock)"_s);
    QFile changed(own.filePath(u"rules/evdev"_s));
    return changed.open(QIODevice::WriteOnly) && changed.write(text.toUtf8()) >= 0;
}

} // namespace velmorix::desktop
