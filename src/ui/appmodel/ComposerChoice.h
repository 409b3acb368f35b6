#pragma once

#include "ui/composer/ExecutionPlace.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace velmorix::ui {

// What a composer context written back by the composer asks the app model to do with the
// chat's place and folder.
struct ComposerChoice
{
    // Attach this folder to the open chat; none detaches.
    struct Attach
    {
        std::optional<QString> folderID;

        friend bool operator==(const Attach &, const Attach &) = default;
    };

    // The place and folder of the next new chat.
    struct NewChat
    {
        ExecutionPlace place = ExecutionPlace::conversation;
        std::optional<QString> folderID;

        friend bool operator==(const NewChat &, const NewChat &) = default;
    };

    // The place and folder cannot change here.
    struct Unchanged
    {
        friend bool operator==(const Unchanged &, const Unchanged &) = default;
    };

    std::variant<Attach, NewChat, Unchanged> value = Unchanged{};

    static ComposerChoice attach(std::optional<QString> folderID) { return {Attach{folderID}}; }
    static ComposerChoice newChat(ExecutionPlace place, std::optional<QString> folderID)
    {
        return {NewChat{place, std::move(folderID)}};
    }
    static ComposerChoice unchanged() { return {Unchanged{}}; }

    friend bool operator==(const ComposerChoice &, const ComposerChoice &) = default;
};

} // namespace velmorix::ui
