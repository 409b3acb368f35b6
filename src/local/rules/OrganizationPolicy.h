#pragma once

#include "local/rules/FolderMode.h"

#include <set>
#include <vector>

namespace velmorix::local {

// The folder modes the organisation permits on this computer. Lives only in memory.
struct OrganizationPolicy
{
    std::set<FolderMode> allowedModes;

    static OrganizationPolicy unrestricted();

    // The allowed modes not freer than `mode`, strictest first.
    std::vector<FolderMode> allowedModesNotAbove(FolderMode mode) const;
    // The freest allowed mode not freer than `requested`; plan when none is, even when plan itself
    // is not allowed.
    FolderMode clampMode(FolderMode requested) const;

    friend bool operator==(const OrganizationPolicy &, const OrganizationPolicy &) = default;
};

} // namespace velmorix::local
