#include "desktop/hotkeys/KeyCombination.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {
namespace {

TEST(KeyCombinationTest, MapsMacKeysToTheDesktopsKeys)
{
    struct Case
    {
        std::uint32_t keyCode;
        std::uint32_t mask;
        std::uint32_t keysym;
        QString trigger;
    };
    const Case cases[] = {
        // The program's two keys: Option+Space and Control+Option+Command+Period.
        {49, 0x0800, ' ', u"ALT+space"_s}, {47, 0x1900, '.', u"CTRL+ALT+LOGO+period"_s},
        {0x00, 0x0200, 'a', u"SHIFT+a"_s}, {0x1D, 0x0100, '0', u"LOGO+0"_s},
        {0x24, 0, 0xff0d, u"Return"_s},    {0x35, 0x1000, 0xff1b, u"CTRL+Escape"_s},
    };
    for (const Case &c : cases) {
        const std::optional<KeyCombination> key = KeyCombination::fromMac(c.keyCode, c.mask);
        ASSERT_TRUE(key.has_value()) << c.keyCode;
        EXPECT_EQ(key->keysym, c.keysym) << c.keyCode;
        EXPECT_EQ(key->trigger(), c.trigger) << c.keyCode;
    }
}

TEST(KeyCombinationTest, RefusesKeysAndModifiersItCannotName)
{
    EXPECT_EQ(KeyCombination::fromMac(0x34, 0), std::nullopt);    // no ANSI key
    EXPECT_EQ(KeyCombination::fromMac(0x7A, 0), std::nullopt);    // F1
    EXPECT_EQ(KeyCombination::fromMac(49, 0x0400), std::nullopt); // Caps Lock
    EXPECT_EQ(KeyCombination::fromMac(49, 0x0080), std::nullopt);
}

} // namespace
} // namespace velmorix::desktop
