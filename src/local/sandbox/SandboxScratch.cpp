#include "local/sandbox/SandboxScratch.h"

#include "local/support/LocalStorage.h"

#include <QtCore/QCryptographicHash>

using namespace Qt::StringLiterals;

namespace velmorix::local {

SandboxScratch SandboxScratch::forFolder(const QString &cacheFolder, const QString &root)
{
    const QByteArray digest =
        QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return {cacheFolder + u"/sandbox/"_s + QString::fromLatin1(digest)};
}

void SandboxScratch::create() const
{
    for (const QString &folder : {temporary(), varTemporary(), cache()})
        localStorage::createPrivateDirectory(folder);
}

QList<QPair<QString, QString>> SandboxScratch::environment(SandboxTier tier) const
{
    const QString caches = cache();
    return {
        {u"TMPDIR"_s, tier == SandboxTier::Bubblewrap ? u"/tmp"_s : temporary()},
        {u"XDG_CACHE_HOME"_s, caches},
        {u"npm_config_cache"_s, caches + u"/npm"_s},
        {u"YARN_CACHE_FOLDER"_s, caches + u"/yarn"_s},
        {u"PIP_CACHE_DIR"_s, caches + u"/pip"_s},
        {u"GOCACHE"_s, caches + u"/go-build"_s},
        {u"GOMODCACHE"_s, caches + u"/go-mod"_s},
        {u"GRADLE_USER_HOME"_s, caches + u"/gradle"_s},
    };
}

} // namespace velmorix::local
