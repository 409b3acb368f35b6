#include "local/rules/SecretFiles.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace velmorix::local::SecretFiles {

namespace {

const QStringList secretDirectories{u".ssh"_s, u".aws"_s, u".gnupg"_s};
const QStringList secretNames{u".npmrc"_s,           u".netrc"_s,    u".pypirc"_s,
                              u".git-credentials"_s, u".htpasswd"_s, u".dockercfg"_s,
                              u"kubeconfig"_s,       u"id_rsa"_s,    u"id_dsa"_s,
                              u"id_ecdsa"_s,         u"id_ed25519"_s};
const QStringList keyExtensions{u"pem"_s, u"key"_s,      u"p12"_s,  u"pfx"_s,
                                u"jks"_s, u"keystore"_s, u"kdbx"_s, u"ppk"_s};
const QStringList secretWords{u"token"_s,      u"tokens"_s,      u"secret"_s,   u"secrets"_s,
                              u"credential"_s, u"credentials"_s, u"password"_s, u"passwords"_s,
                              u"passwd"_s,     u"apikey"_s,      u"apikeys"_s};
const QStringList textExtensions{u""_s,           u"txt"_s, u"json"_s, u"yaml"_s, u"yml"_s,
                                 u"toml"_s,       u"ini"_s, u"cfg"_s,  u"conf"_s, u"env"_s,
                                 u"properties"_s, u"xml"_s, u"plist"_s};
const QStringList templateExtensions{u"example"_s, u"sample"_s, u"template"_s, u"dist"_s};

} // namespace

bool hasSecretNamePrefix(const QString &name)
{
    for (const QString &secret : secretNames) {
        if (name.startsWith(secret + u'.'))
            return true;
    }
    return false;
}

bool isSecretPath(const QString &path)
{
    const QStringList components = path.toLower().split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return false;
    for (qsizetype index = 0; index + 1 < components.size(); ++index) {
        if (secretDirectories.contains(components[index]))
            return true;
    }
    const QString &name = components.last();
    if (secretNames.contains(name))
        return true;

    const QStringList parts = name.split(u'.');
    const QString extension = parts.size() >= 2 ? parts.last() : QString();
    const QString stem = parts.size() >= 2 ? parts.mid(0, parts.size() - 1).join(u'.') : name;

    if (name.startsWith(".env"_L1) || name.endsWith(".env"_L1))
        return !templateExtensions.contains(extension);
    if (keyExtensions.contains(extension) || secretWords.contains(extension))
        return true;
    if (hasSecretNamePrefix(name))
        return extension != "pub"_L1;
    if (!textExtensions.contains(extension))
        return false;
    static const QRegularExpression separators(u"[._\\- ]"_s);
    for (const QString &word : stem.split(separators, Qt::SkipEmptyParts)) {
        if (secretWords.contains(word))
            return true;
    }
    return false;
}

bool containsPrivateKey(const QByteArray &bytes)
{
    static const QByteArray opening = "-----BEGIN ";
    static const QByteArray labelEnd = "PRIVATE KEY-----";
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = bytes.indexOf(opening, from);
        if (found < 0)
            return false;
        const qsizetype after = found + opening.size();
        if (bytes.mid(after, 64).contains(labelEnd))
            return true;
        from = after;
    }
}

} // namespace velmorix::local::SecretFiles
