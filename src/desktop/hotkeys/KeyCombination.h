#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <optional>

namespace velmorix::desktop {

// A global key as the desktop knows it: an X keysym and its modifiers. The program names its
// keys as on a Mac keyboard (virtual key code and modifier mask); Option is Alt here and
// Command the Super (logo) key.
struct KeyCombination
{
    enum Modifier : std::uint8_t { Shift = 1, Control = 2, Alt = 4, Super = 8 };

    // Mac virtual key codes of the keys the program registers.
    static constexpr std::uint32_t periodKeyCode = 47;
    static constexpr std::uint32_t spaceKeyCode = 49;
    // Mac modifier masks.
    static constexpr std::uint32_t commandMask = 0x0100;
    static constexpr std::uint32_t shiftMask = 0x0200;
    static constexpr std::uint32_t optionMask = 0x0800;
    static constexpr std::uint32_t controlMask = 0x1000;

    std::uint32_t keysym = 0;
    // The keysym's name ("space", "period", "a"), as desktop shortcut settings write it.
    QString keyName;
    std::uint8_t modifiers = 0;

    // None for a key outside the ANSI letters, digits, punctuation, space, return, tab, delete
    // and escape, or for a modifier bit other than the four above.
    static std::optional<KeyCombination> fromMac(std::uint32_t keyCode, std::uint32_t modifierMask);

    // As the desktop portal's preferred trigger: "CTRL+ALT+LOGO+period".
    QString trigger() const;

    friend bool operator==(const KeyCombination &, const KeyCombination &) = default;
};

} // namespace velmorix::desktop
