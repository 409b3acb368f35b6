#include "local/sandbox/SandboxHostFacts.h"

#include "local/support/PathFunctions.h"

#include <QtCore/QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {

SandboxHostFacts SandboxHostFacts::gather(const QStringList &protectedPaths)
{
    SandboxHostFacts facts;
    facts.protectedPaths = protectedPaths;
    for (const QString &path : protectedPaths) {
        struct stat status
        {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        // The table holds real paths; a link left in it has nothing to cover.
        if (S_ISLNK(status.st_mode))
            continue;
        facts.existingProtected.push_back({path, S_ISDIR(status.st_mode)});
    }
    const auto resolver = realPath(u"/etc/resolv.conf"_s);
    if (resolver && resolver->startsWith(u"/run/"_s))
        facts.resolverFile = *resolver;
    return facts;
}

} // namespace velmorix::local
