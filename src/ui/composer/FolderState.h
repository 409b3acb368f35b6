#pragma once

#include <QtCore/QString>

#include <variant>

namespace velmorix::ui {

// What the folder slot of the composer's strip shows.
struct FolderState
{
    // A label that cannot be clicked.
    struct Fixed
    {
        QString title;
        QString systemImage;
        QString help;

        friend bool operator==(const Fixed &, const Fixed &) = default;
    };
    // The unavailable-folder button, which explains `hint`.
    struct Unavailable
    {
        QString hint;

        friend bool operator==(const Unavailable &, const Unavailable &) = default;
    };
    struct Hidden
    {
        friend bool operator==(const Hidden &, const Hidden &) = default;
    };
    // A button that asks the user to choose a folder.
    struct Empty
    {
        friend bool operator==(const Empty &, const Empty &) = default;
    };
    // The folder menu.
    struct Choice
    {
        friend bool operator==(const Choice &, const Choice &) = default;
    };

    std::variant<Fixed, Unavailable, Hidden, Empty, Choice> value;

    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(value);
    }

    // "fixed", "unavailable", "hidden", "empty" or "choice".
    QString rawValue() const;

    friend bool operator==(const FolderState &, const FolderState &) = default;
};

} // namespace velmorix::ui
