#include "desktop/hotkeys/X11HotKeyBackend.h"

#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

namespace velmorix::desktop {

namespace {

constexpr std::uint8_t badAccess = 10;
constexpr xcb_keysym_t altLeft = 0xffe9;
constexpr xcb_keysym_t altRight = 0xffea;
constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr xcb_keysym_t superRight = 0xffec;
constexpr xcb_keysym_t numLock = 0xff7f;

template <typename T>
struct FreeDeleter
{
    void operator()(T *pointer) const { std::free(pointer); }
};
template <typename T>
using Malloced = std::unique_ptr<T, FreeDeleter<T>>;

} // namespace

struct X11HotKeyBackend::Display
{
    xcb_connection_t *connection = nullptr;
    xcb_key_symbols_t *symbols = nullptr;
    xcb_window_t root = 0;
    // Which modifier bits Alt, Super and Num Lock sit on in this keyboard map.
    std::uint16_t altMask = XCB_MOD_MASK_1;
    std::uint16_t superMask = XCB_MOD_MASK_4;
    std::uint16_t numLockMask = XCB_MOD_MASK_2;
    // The last event taken, when it was a release: a held key repeats as a release and a
    // press of the same key at the same instant, one right after the other, and only the first
    // press counts.
    std::optional<std::pair<xcb_keycode_t, xcb_timestamp_t>> lastRelease;
    QSocketNotifier *notifier = nullptr;

    Display() = default;
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;
    ~Display()
    {
        delete notifier;
        if (symbols)
            xcb_key_symbols_free(symbols);
        if (connection)
            xcb_disconnect(connection);
    }

    std::uint16_t lockVariants(std::size_t index) const
    {
        const std::array<std::uint16_t, 4> variants{
            0, XCB_MOD_MASK_LOCK, numLockMask,
            static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask)};
        return variants.at(index);
    }

    std::uint16_t relevantModifiers() const
    {
        return XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | altMask | superMask;
    }

    std::uint16_t mask(std::uint8_t modifiers) const
    {
        std::uint16_t result = 0;
        if (modifiers & KeyCombination::Shift)
            result |= XCB_MOD_MASK_SHIFT;
        if (modifiers & KeyCombination::Control)
            result |= XCB_MOD_MASK_CONTROL;
        if (modifiers & KeyCombination::Alt)
            result |= altMask;
        if (modifiers & KeyCombination::Super)
            result |= superMask;
        return result;
    }

    void readModifierMap()
    {
        const Malloced<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
            connection, xcb_get_modifier_mapping(connection), nullptr));
        if (!reply)
            return;
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.get());
        const int perModifier = reply->keycodes_per_modifier;
        // Rows 3 to 7 are Mod1 to Mod5; Shift, Lock and Control have fixed bits.
        for (int row = 3; row < 8; ++row) {
            const auto bit = static_cast<std::uint16_t>(1u << row);
            for (int k = 0; k < perModifier; ++k) {
                const xcb_keycode_t code = codes[row * perModifier + k];
                if (code == 0)
                    continue;
                for (int column = 0; column < 4; ++column) {
                    const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, code, column);
                    if (sym == altLeft || sym == altRight)
                        altMask = bit;
                    else if (sym == superLeft || sym == superRight)
                        superMask = bit;
                    else if (sym == numLock)
                        numLockMask = bit;
                }
            }
        }
    }
};

struct X11HotKeyBackend::Grab
{
    std::uint32_t identifier;
    std::uint32_t keysym;
    xcb_keycode_t keycode;
    std::uint16_t modifiers;
};

std::unique_ptr<X11HotKeyBackend> X11HotKeyBackend::connect(const QByteArray &display)
{
    auto x = std::make_unique<Display>();
    int screenNumber = 0;
    x->connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(x->connection))
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x->connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return nullptr;
    x->root = screens.data->root;
    x->symbols = xcb_key_symbols_alloc(x->connection);
    if (!x->symbols)
        return nullptr;
    x->readModifierMap();
    return std::unique_ptr<X11HotKeyBackend>(new X11HotKeyBackend(std::move(x)));
}

X11HotKeyBackend::X11HotKeyBackend(std::unique_ptr<Display> display) : m_display(std::move(display))
{
    m_display->notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_display->connection), QSocketNotifier::Read);
    QObject::connect(m_display->notifier, &QSocketNotifier::activated, this,
                     &X11HotKeyBackend::readEvents);
}

X11HotKeyBackend::~X11HotKeyBackend() = default;

QCoro::Task<std::optional<GlobalHotKey::Refusal>>
X11HotKeyBackend::registerKey(std::uint32_t identifier, KeyCombination combination, QString)
{
    co_return grab(identifier, combination);
}

std::optional<GlobalHotKey::Refusal> X11HotKeyBackend::grab(std::uint32_t identifier,
                                                            const KeyCombination &combination)
{
    xcb_connection_t *connection = m_display->connection;
    const std::uint16_t modifiers = m_display->mask(combination.modifiers);
    for (const Grab &held : m_grabs) {
        if (held.keysym == combination.keysym && held.modifiers == modifiers)
            return GlobalHotKey::Refusal::Taken;
    }
    std::vector<xcb_keycode_t> keycodes;
    {
        const Malloced<xcb_keycode_t> found(
            xcb_key_symbols_get_keycode(m_display->symbols, combination.keysym));
        for (const xcb_keycode_t *code = found.get(); code && *code != XCB_NO_SYMBOL; ++code)
            keycodes.push_back(*code);
    }
    if (keycodes.empty())
        return GlobalHotKey::Refusal::Unsupported;

    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : keycodes) {
        for (std::size_t variant = 0; variant < 4; ++variant) {
            cookies.push_back(xcb_grab_key_checked(
                connection, 1, m_display->root, modifiers | m_display->lockVariants(variant),
                keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    std::optional<GlobalHotKey::Refusal> refusal;
    for (const xcb_void_cookie_t cookie : cookies) {
        const Malloced<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
        if (error && !refusal)
            refusal = error->error_code == badAccess ? GlobalHotKey::Refusal::Taken
                                                     : GlobalHotKey::Refusal::Unsupported;
    }
    if (xcb_connection_has_error(connection))
        refusal = GlobalHotKey::Refusal::Unavailable;
    if (refusal) {
        // Releases only this client's grabs: the other client's stay as they were.
        for (const xcb_keycode_t keycode : keycodes) {
            for (std::size_t variant = 0; variant < 4; ++variant)
                xcb_ungrab_key(connection, keycode, m_display->root,
                               modifiers | m_display->lockVariants(variant));
        }
        xcb_flush(connection);
    } else {
        for (const xcb_keycode_t keycode : keycodes)
            m_grabs.push_back(Grab{identifier, combination.keysym, keycode, modifiers});
    }
    // Waiting for the answers may have queued events the socket will not announce again.
    readEvents();
    return refusal;
}

void X11HotKeyBackend::readEvents()
{
    xcb_connection_t *connection = m_display->connection;
    std::vector<std::uint32_t> fired;
    while (const Malloced<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
        const std::uint8_t type = event->response_type & 0x7f;
        const auto lastRelease = std::exchange(m_display->lastRelease, std::nullopt);
        if (type == XCB_KEY_RELEASE) {
            const auto *release = reinterpret_cast<const xcb_key_release_event_t *>(event.get());
            m_display->lastRelease.emplace(release->detail, release->time);
            continue;
        }
        if (type != XCB_KEY_PRESS)
            continue;
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event.get());
        if (lastRelease == std::pair(press->detail, press->time))
            continue;
        const std::uint16_t state = press->state & m_display->relevantModifiers();
        for (const Grab &held : m_grabs) {
            if (held.keycode == press->detail && held.modifiers == state) {
                fired.push_back(held.identifier);
                break;
            }
        }
    }
    if (xcb_connection_has_error(connection))
        m_display->notifier->setEnabled(false);
    // Emitted after reading, since an action may do anything, this backend's end included.
    QPointer self(this);
    for (const std::uint32_t identifier : fired) {
        if (!self)
            return;
        Q_EMIT pressed(identifier);
    }
}

} // namespace velmorix::desktop
