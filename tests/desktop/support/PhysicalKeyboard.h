#pragma once

#include <QtCore/QByteArray>

#include <xcb/xcb.h>

#include <initializer_list>
#include <map>
#include <memory>

namespace velmorix::desktop {

// X key symbols of keys tests press.
namespace keys {
// The Caps Lock key of a display whose keyboard switches groups with it.
constexpr xcb_keysym_t nextGroup = 0xfe08;
constexpr xcb_keysym_t returnKey = 0xff0d;
constexpr xcb_keysym_t shiftLeft = 0xffe1;
constexpr xcb_keysym_t controlLeft = 0xffe3;
} // namespace keys

// Physical keys pressed through XTest on one X display, found by the symbol their first group
// gives them without a modifier.
class PhysicalKeyboard
{
public:
    explicit PhysicalKeyboard(const QByteArray &display);

    bool isConnected() const { return !m_codes.empty(); }
    bool has(xcb_keysym_t symbol) const { return m_codes.contains(symbol); }
    // Some key gives `symbol` in a group after the first.
    bool hasInAnotherGroup(xcb_keysym_t symbol) const { return m_otherGroups.contains(symbol); }

    // Presses and releases the key of `symbol`, holding the keys of `held` around it; the server
    // has handled every key before this returns.
    bool press(xcb_keysym_t symbol, std::initializer_list<xcb_keysym_t> held = {});
    // Latin letters of the first group's keys.
    bool typeKeys(const char *letters);

private:
    bool send(uint8_t type, xcb_keysym_t symbol);

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    std::map<xcb_keysym_t, xcb_keycode_t> m_codes;
    std::multimap<xcb_keysym_t, xcb_keycode_t> m_otherGroups;
};

} // namespace velmorix::desktop
