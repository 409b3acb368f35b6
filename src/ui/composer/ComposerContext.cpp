#include "ui/composer/ComposerContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QString ScreenChoice::name(State state)
{
    switch (state) {
    case State::unavailable:
        return u"unavailable"_s;
    case State::hidden:
        return u"hidden"_s;
    case State::available:
        return u"available"_s;
    }
    return u"hidden"_s;
}

std::optional<ScreenChoice::State> ScreenChoice::stateNamed(QStringView name)
{
    for (const State state : {State::unavailable, State::hidden, State::available}) {
        if (name == ScreenChoice::name(state))
            return state;
    }
    return std::nullopt;
}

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
