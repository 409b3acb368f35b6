#include "local/rules/FolderCheck.h"

#include "local/rules/WorkspaceFolderError.h"
#include "local/support/PathFunctions.h"

#include <QtCore/QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {

QString checkFolderPath(const QString &path, const QString &homePath,
                        const QStringList &protectedPaths)
{
    using Case = WorkspaceFolderError::Case;
    struct stat info
    {};
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.contains('\0') || ::stat(native.constData(), &info) != 0 ||
        !S_ISDIR(info.st_mode))
        throw WorkspaceFolderError(Case::NotADirectory, path);
    const std::optional<QString> real = realPath(path);
    if (!real)
        throw WorkspaceFolderError(Case::NotADirectory, path);
    if (*real == "/"_L1 || isSameOrInside(homePath, *real))
        throw WorkspaceFolderError(Case::TooBroad, *real);
    for (const QString &protectedPath : protectedPaths) {
        if (protectedPath == "/"_L1 || isSameOrInside(*real, protectedPath) ||
            isSameOrInside(protectedPath, *real))
            throw WorkspaceFolderError(Case::Protected, *real);
    }
    return *real;
}

} // namespace velmorix::local
