#include "ui/composer/ComposerContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

std::optional<ComposerContext::Folder> ComposerContext::selectedFolder() const
{
    if (!folderID)
        return std::nullopt;
    const auto it = std::find_if(folders.cbegin(), folders.cend(),
                                 [this](const Folder &folder) { return folder.id == *folderID; });
    if (it == folders.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> ComposerContext::selectedFolderName() const
{
    const auto folder = selectedFolder();
    return folder ? std::optional(folder->name) : std::nullopt;
}

std::optional<QString> ComposerContext::selectedFolderPath() const
{
    const auto folder = selectedFolder();
    return folder ? std::optional(folder->path) : std::nullopt;
}

std::optional<QString> ComposerContext::effectiveFolderID() const
{
    if (place == ExecutionPlace::thisMac && folderID)
        return folderID;
    if (defaultFolderPath)
        return std::optional<QString>(u""_s);
    return std::nullopt;
}

} // namespace velmorix::ui
