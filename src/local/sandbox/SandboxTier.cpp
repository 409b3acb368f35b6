#include "local/sandbox/SandboxTier.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

QString sandboxTierName(SandboxTier tier)
{
    switch (tier) {
    case SandboxTier::Bubblewrap:
        return u"bubblewrap"_s;
    case SandboxTier::Landlock:
        return u"landlock"_s;
    case SandboxTier::None:
        break;
    }
    return u"none"_s;
}

std::optional<SandboxTier> sandboxTierFromName(const QString &name)
{
    for (const SandboxTier tier :
         {SandboxTier::Bubblewrap, SandboxTier::Landlock, SandboxTier::None}) {
        if (sandboxTierName(tier) == name)
            return tier;
    }
    return std::nullopt;
}

} // namespace velmorix::local
