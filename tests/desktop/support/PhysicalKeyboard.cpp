#include "tests/desktop/support/PhysicalKeyboard.h"

#include <xcb/xtest.h>

#include <cstdlib>

namespace velmorix::desktop {

PhysicalKeyboard::PhysicalKeyboard(const QByteArray &display)
    : m_connection(xcb_connect(display.constData(), nullptr), xcb_disconnect)
{
    if (xcb_connection_has_error(m_connection.get()))
        return;
    const xcb_setup_t *setup = xcb_get_setup(m_connection.get());
    const auto first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(m_connection.get(),
                                       xcb_get_keyboard_mapping(m_connection.get(), first, count),
                                       nullptr),
        std::free);
    if (!mapping)
        return;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int i = count - 1; i >= 0; --i) {
        if (symbols[i * perCode] != 0)
            m_codes[symbols[i * perCode]] = xcb_keycode_t(first + i);
        // The second group's symbols follow the first group's two levels.
        for (int level = 2; level < perCode; ++level) {
            if (symbols[i * perCode + level] != 0)
                m_otherGroups.emplace(symbols[i * perCode + level], xcb_keycode_t(first + i));
        }
    }
}

bool PhysicalKeyboard::press(xcb_keysym_t symbol, std::initializer_list<xcb_keysym_t> held)
{
    for (const xcb_keysym_t modifier : held) {
        if (!send(XCB_KEY_PRESS, modifier))
            return false;
    }
    const bool pressed = send(XCB_KEY_PRESS, symbol) && send(XCB_KEY_RELEASE, symbol);
    for (const xcb_keysym_t modifier : held)
        send(XCB_KEY_RELEASE, modifier);
    // A round trip: the server has handled every key before this returns.
    std::free(xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()),
                                        nullptr));
    return pressed;
}

bool PhysicalKeyboard::typeKeys(const char *letters)
{
    for (const char *c = letters; *c; ++c) {
        if (!press(xcb_keysym_t(*c)))
            return false;
    }
    return true;
}

bool PhysicalKeyboard::send(uint8_t type, xcb_keysym_t symbol)
{
    const auto code = m_codes.find(symbol);
    if (code == m_codes.end())
        return false;
    xcb_test_fake_input(m_connection.get(), type, code->second, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    xcb_flush(m_connection.get());
    return true;
}

} // namespace velmorix::desktop
