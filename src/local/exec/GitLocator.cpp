#include "local/exec/GitLocator.h"

#include <QtCore/QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace velmorix::local::GitLocator {

using namespace Qt::StringLiterals;

std::optional<QString> locate()
{
    for (const QString &candidate : {u"/usr/bin/git"_s, u"/usr/local/bin/git"_s}) {
        const QByteArray path = QFile::encodeName(candidate);
        struct stat info
        {};
        if (::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(path.constData(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

} // namespace velmorix::local::GitLocator
