#include "local/sandbox/SandboxProbe.h"

#include "local/sandbox/PolicyChild.h"
#include "local/sandbox/SandboxPolicy.h"
#include "local/sandbox/confine/ConfinePolicy.h"

#include <QtCore/QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::local {
namespace {

constexpr auto trialTime = 10s;

QByteArray wireForm(const sandbox::ConfinePolicy &policy)
{
    const std::string bytes = policy.serialize();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

sandbox::ConfinePolicy trialPolicy(sandbox::ConfineTier tier)
{
    sandbox::ConfinePolicy policy;
    policy.tier = tier;
    policy.readable = {"/"};
    policy.denied = {"/dev"};
    for (const QString &device : sandboxPolicy::devices())
        policy.devices.push_back(QFile::encodeName(device).toStdString());
    return policy;
}

} // namespace

SandboxProbe::SandboxProbe(QString launcher, QString bubblewrap)
    : m_launcher(std::move(launcher)),
      m_bubblewrap(bubblewrap.isEmpty() ? QString::fromLatin1(sandboxPolicy::bubblewrapPath)
                                        : std::move(bubblewrap))
{}

SandboxTier SandboxProbe::probe() const
{
    if (bubblewrapWorks())
        return SandboxTier::Bubblewrap;
    if (landlockWorks())
        return SandboxTier::Landlock;
    return SandboxTier::None;
}

bool SandboxProbe::isTrustedProgram(const QString &path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_uid == 0 &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool SandboxProbe::bubblewrapWorks() const
{
    if (!isTrustedProgram(m_bubblewrap))
        return false;
    const QStringList arguments{m_bubblewrap,
                                u"--unshare-all"_s,
                                u"--unshare-user"_s,
                                u"--disable-userns"_s,
                                u"--die-with-parent"_s,
                                u"--ro-bind"_s,
                                u"/"_s,
                                u"/"_s,
                                u"--dev"_s,
                                u"/dev"_s,
                                u"--proc"_s,
                                u"/proc"_s,
                                u"--tmpfs"_s,
                                u"/tmp"_s,
                                u"--"_s,
                                m_launcher,
                                u"--policy-fd"_s,
                                u"3"_s,
                                u"--"_s,
                                u"/bin/true"_s};
    auto policy = trialPolicy(sandbox::ConfineTier::Bubblewrap);
    policy.temporary = {"/tmp"};
    return runPolicyChild(arguments, wireForm(policy), trialTime) == 0;
}

bool SandboxProbe::landlockWorks() const
{
    const QStringList arguments{m_launcher, u"--policy-fd"_s, u"3"_s, u"--"_s, u"/bin/true"_s};
    return runPolicyChild(arguments, wireForm(trialPolicy(sandbox::ConfineTier::Landlock)),
                          trialTime) == 0;
}

} // namespace velmorix::local
