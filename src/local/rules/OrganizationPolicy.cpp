#include "local/rules/OrganizationPolicy.h"

namespace velmorix::local {

OrganizationPolicy OrganizationPolicy::unrestricted()
{
    return {{allFolderModes.begin(), allFolderModes.end()}};
}

std::vector<FolderMode> OrganizationPolicy::allowedModesNotAbove(FolderMode mode) const
{
    std::vector<FolderMode> modes;
    for (const FolderMode candidate : allFolderModes) {
        if (candidate <= mode && allowedModes.contains(candidate))
            modes.push_back(candidate);
    }
    return modes;
}

FolderMode OrganizationPolicy::clampMode(FolderMode requested) const
{
    const std::vector<FolderMode> modes = allowedModesNotAbove(requested);
    return modes.empty() ? FolderMode::Plan : modes.back();
}

} // namespace velmorix::local
