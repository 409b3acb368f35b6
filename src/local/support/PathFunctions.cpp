#include "local/support/PathFunctions.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <climits>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::local {

QStringList pathComponents(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

QString abbreviatedPath(const QString &path, const QString &home)
{
    if (home == "/"_L1)
        return path;
    if (path == home || path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

std::optional<QString> realPath(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.contains('\0'))
        return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(native.constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return QFile::decodeName(resolved.get());
}

QString resolvedRealPath(const QString &path)
{
    const QString standard = QDir::cleanPath(path);
    if (standard == "/"_L1)
        return standard;
    QStringList takenOff;
    QString current = standard;
    while (!current.isEmpty() && current != "/"_L1) {
        if (const std::optional<QString> real = realPath(current)) {
            QString result = *real;
            for (auto name = takenOff.crbegin(); name != takenOff.crend(); ++name)
                result += (result.endsWith(u'/') ? u""_s : u"/"_s) + *name;
            return result;
        }
        const qsizetype slash = current.lastIndexOf(u'/');
        if (slash < 0)
            break;
        takenOff.append(current.mid(slash + 1));
        current = slash == 0 ? u"/"_s : current.left(slash);
    }
    return standard;
}

bool isSameOrInside(const QString &path, const QString &folder)
{
    if (folder == "/"_L1)
        return path.startsWith(u'/');
    return path == folder || path.startsWith(folder + u'/');
}

} // namespace velmorix::local
