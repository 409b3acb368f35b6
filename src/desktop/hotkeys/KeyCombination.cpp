#include "desktop/hotkeys/KeyCombination.h"

#include <QtCore/QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {

namespace {

struct Key
{
    std::uint32_t macCode;
    std::uint32_t keysym;
    const char *name;
};

// Mac ANSI virtual key codes and the X keysyms of the same keys.
constexpr std::array keys{
    Key{0x00, 'a', "a"},         Key{0x01, 's', "s"},         Key{0x02, 'd', "d"},
    Key{0x03, 'f', "f"},         Key{0x04, 'h', "h"},         Key{0x05, 'g', "g"},
    Key{0x06, 'z', "z"},         Key{0x07, 'x', "x"},         Key{0x08, 'c', "c"},
    Key{0x09, 'v', "v"},         Key{0x0B, 'b', "b"},         Key{0x0C, 'q', "q"},
    Key{0x0D, 'w', "w"},         Key{0x0E, 'e', "e"},         Key{0x0F, 'r', "r"},
    Key{0x10, 'y', "y"},         Key{0x11, 't', "t"},         Key{0x12, '1', "1"},
    Key{0x13, '2', "2"},         Key{0x14, '3', "3"},         Key{0x15, '4', "4"},
    Key{0x16, '6', "6"},         Key{0x17, '5', "5"},         Key{0x18, '=', "equal"},
    Key{0x19, '9', "9"},         Key{0x1A, '7', "7"},         Key{0x1B, '-', "minus"},
    Key{0x1C, '8', "8"},         Key{0x1D, '0', "0"},         Key{0x1E, ']', "bracketright"},
    Key{0x1F, 'o', "o"},         Key{0x20, 'u', "u"},         Key{0x21, '[', "bracketleft"},
    Key{0x22, 'i', "i"},         Key{0x23, 'p', "p"},         Key{0x24, 0xff0d, "Return"},
    Key{0x25, 'l', "l"},         Key{0x26, 'j', "j"},         Key{0x27, '\'', "apostrophe"},
    Key{0x28, 'k', "k"},         Key{0x29, ';', "semicolon"}, Key{0x2A, '\\', "backslash"},
    Key{0x2B, ',', "comma"},     Key{0x2C, '/', "slash"},     Key{0x2D, 'n', "n"},
    Key{0x2E, 'm', "m"},         Key{0x2F, '.', "period"},    Key{0x30, 0xff09, "Tab"},
    Key{0x31, ' ', "space"},     Key{0x32, '`', "grave"},     Key{0x33, 0xff08, "BackSpace"},
    Key{0x35, 0xff1b, "Escape"},
};

} // namespace

std::optional<KeyCombination> KeyCombination::fromMac(std::uint32_t keyCode,
                                                      std::uint32_t modifierMask)
{
    constexpr std::uint32_t known = commandMask | shiftMask | optionMask | controlMask;
    if ((modifierMask & ~known) != 0)
        return std::nullopt;
    for (const Key &key : keys) {
        if (key.macCode != keyCode)
            continue;
        std::uint8_t modifiers = 0;
        if (modifierMask & shiftMask)
            modifiers |= Shift;
        if (modifierMask & controlMask)
            modifiers |= Control;
        if (modifierMask & optionMask)
            modifiers |= Alt;
        if (modifierMask & commandMask)
            modifiers |= Super;
        return KeyCombination{key.keysym, QString::fromLatin1(key.name), modifiers};
    }
    return std::nullopt;
}

QString KeyCombination::trigger() const
{
    QStringList parts;
    if (modifiers & Control)
        parts.append(u"CTRL"_s);
    if (modifiers & Alt)
        parts.append(u"ALT"_s);
    if (modifiers & Shift)
        parts.append(u"SHIFT"_s);
    if (modifiers & Super)
        parts.append(u"LOGO"_s);
    parts.append(keyName);
    return parts.join(u'+');
}

} // namespace velmorix::desktop
