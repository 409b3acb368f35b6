#include "desktop/autostart/LaunchAtLogin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {

namespace {

// Reserved characters of the Exec line: an argument holding any of them must be quoted.
constexpr QStringView reserved = u" \t\n\"'\\><~|&;$*?#()`";

// The keys of the [Desktop Entry] group, later lines winning; other groups are skipped.
std::optional<QString> entryValue(const QByteArray &contents, QByteArrayView key)
{
    std::optional<QString> value;
    bool inEntry = false;
    for (const QByteArray &raw : contents.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || QByteArrayView(line).first(equals).trimmed() != key)
            continue;
        value = QString::fromUtf8(QByteArrayView(line).sliced(equals + 1).trimmed());
    }
    return value;
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString entryName, QString program)
    : m_entryName(std::move(entryName)),
      m_program(program.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(program))
{}

QString LaunchAtLogin::entryPath() const
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(u"autostart/"_s + m_entryName + u".desktop"_s);
}

bool LaunchAtLogin::isEnabled() const
{
    QFile file(entryPath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = file.read(64 * 1024);
    if (!contents.contains("[Desktop Entry]"))
        return false;
    if (entryValue(contents, "Hidden") == u"true")
        return false;
    return entryValue(contents, "X-GNOME-Autostart-enabled") != u"false";
}

void LaunchAtLogin::setEnabled(bool enabled) const
{
    const QString path = entryPath();
    if (!enabled) {
        QFile file(path);
        if (file.exists() && !file.remove())
            throw Failure(file.errorString());
        return;
    }
    if (m_program.isEmpty() || !QDir::isAbsolutePath(m_program))
        throw Failure(u"the program's path is unknown"_s);
    for (const QChar c : m_program) {
        if (c.category() == QChar::Other_Control)
            throw Failure(u"the program's path holds a control character"_s);
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw Failure(u"cannot create %1"_s.arg(folder));
    const QString contents = u"[Desktop Entry]\n"
                             u"Type=Application\n"
                             u"Name=Velmorix\n"
                             u"Exec="_s +
                             execArgument(m_program) +
                             u"\n"
                             u"Terminal=false\n"
                             u"X-GNOME-Autostart-enabled=true\n"_s;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(file.errorString());
    file.write(contents.toUtf8());
    if (!file.commit())
        throw Failure(file.errorString());
}

QString LaunchAtLogin::execArgument(const QString &program)
{
    QString argument;
    bool quote = false;
    for (const QChar c : program) {
        if (reserved.contains(c))
            quote = true;
        // Inside quotes these four take a backslash; every backslash is then doubled once
        // more by the file's own string escaping.
        if (c == u'"' || c == u'`' || c == u'$')
            argument += u"\\\\"_s + c;
        else if (c == u'\\')
            argument += u"\\\\\\\\"_s;
        else if (c == u'%')
            argument += u"%%"_s;
        else
            argument += c;
    }
    return quote ? u'"' + argument + u'"' : argument;
}

} // namespace velmorix::desktop
