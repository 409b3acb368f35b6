#include "local/sandbox/SandboxEnvironment.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace velmorix::local::sandboxEnvironment {

bool isWithheld(const QString &name)
{
    static const QStringList sessionVariables{
        u"DBUS_SESSION_BUS_ADDRESS"_s,
        u"DBUS_SYSTEM_BUS_ADDRESS"_s,
        u"SSH_AUTH_SOCK"_s,
        u"SSH_AGENT_PID"_s,
        u"GPG_AGENT_INFO"_s,
        u"DISPLAY"_s,
        u"WAYLAND_DISPLAY"_s,
        u"XAUTHORITY"_s,
        u"ICEAUTHORITY"_s,
        u"SESSION_MANAGER"_s,
        u"XDG_RUNTIME_DIR"_s,
        u"KRB5CCNAME"_s,
    };
    if (sessionVariables.contains(name))
        return true;
    // Whole words of the name, so GIT_AUTHOR_NAME stays and GITHUB_TOKEN goes.
    static const QStringList secretWords{
        u"TOKEN"_s,  u"SECRET"_s,     u"SECRETS"_s,    u"PASSWORD"_s,
        u"PASSWD"_s, u"PASSPHRASE"_s, u"CREDENTIAL"_s, u"CREDENTIALS"_s,
        u"APIKEY"_s, u"AUTH"_s,       u"AUTHTOKEN"_s,  u"COOKIE"_s,
    };
    const QStringList words = name.toUpper().split(u'_', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (secretWords.contains(words.at(i)))
            return true;
        if (i + 1 < words.size() && words.at(i + 1) == u"KEY"_s &&
            (words.at(i) == u"API"_s || words.at(i) == u"ACCESS"_s || words.at(i) == u"PRIVATE"_s ||
             words.at(i) == u"SIGNING"_s))
            return true;
    }
    return false;
}

QMap<QString, QString> base(const QMap<QString, QString> &environment,
                            const SandboxScratch &scratch, SandboxTier tier)
{
    QMap<QString, QString> result;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (!isWithheld(it.key()))
            result.insert(it.key(), it.value());
    }
    for (const auto &[name, value] : scratch.environment(tier))
        result.insert(name, value);
    return result;
}

} // namespace velmorix::local::sandboxEnvironment
