#include "desktop/hotkeys/X11HotKeyBackend.h"

#include "desktop/hotkeys/GlobalHotKeys.h"
#include "tests/desktop/support/VirtualDisplay.h"
#include "tests/support/CoroutineTesting.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {
namespace {

constexpr xcb_keysym_t altLeft = 0xffe9;
constexpr xcb_keysym_t controlLeft = 0xffe3;
constexpr xcb_keysym_t superLeft = 0xffeb;
constexpr xcb_keysym_t numLock = 0xff7f;
constexpr xcb_keysym_t space = ' ';
constexpr xcb_keysym_t period = '.';

// Another client of the same display: types with XTest, and can hold a grab of its own.
class Keyboard
{
public:
    explicit Keyboard(const QByteArray &display)
        : m_connection(xcb_connect(display.constData(), nullptr)),
          m_symbols(xcb_key_symbols_alloc(m_connection))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Keyboard()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    Keyboard(const Keyboard &) = delete;
    Keyboard &operator=(const Keyboard &) = delete;

    xcb_keycode_t code(xcb_keysym_t keysym) const
    {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    }

    // Presses the keys in order and releases them in reverse, like a hand.
    void chord(const std::vector<xcb_keysym_t> &keysyms)
    {
        for (const xcb_keysym_t keysym : keysyms)
            send(XCB_KEY_PRESS, keysym);
        for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it)
            send(XCB_KEY_RELEASE, *it);
        sync();
    }

    bool grab(xcb_keysym_t keysym, std::uint16_t modifiers)
    {
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, code(keysym),
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    void send(std::uint8_t type, xcb_keysym_t keysym)
    {
        xcb_test_fake_input(m_connection, type, code(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // A round trip, so that the server has handled every request before the test waits.
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t *m_connection;
    xcb_key_symbols_t *m_symbols;
    xcb_window_t m_root = 0;
};

class X11HotKeyBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display.isRunning())
            GTEST_SKIP() << "Xvfb is not installed";
        keyboard = std::make_unique<Keyboard>(display.name());
        auto backend = X11HotKeyBackend::connect(display.name());
        ASSERT_NE(backend, nullptr);
        hotKeys = std::make_unique<GlobalHotKeys>(std::move(backend));
    }

    GlobalHotKeys::Result create(std::uint32_t keyCode, std::uint32_t mask, QString name)
    {
        return runToEnd(hotKeys->create(keyCode, mask, [this, name] { runs.push_back(name); }));
    }

    VirtualDisplay display;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::vector<QString> runs;
};

TEST_F(X11HotKeyBackendTest, PressedKeysReachTheirActionsWhateverTheLockState)
{
    ASSERT_EQ(create(49, 0x0800, u"quick input"_s), GlobalHotKeys::Result(GlobalHotKey{1}));
    ASSERT_EQ(create(47, 0x1900, u"stop"_s), GlobalHotKeys::Result(GlobalHotKey{2}));

    keyboard->chord({altLeft, space});
    ASSERT_TRUE(runEventsUntil([this] { return runs.size() >= 1; }));
    EXPECT_EQ(runs.back(), u"quick input"_s);

    // Space alone and Control+Alt+Space are not ours; the next press shows they went elsewhere.
    keyboard->chord({space});
    keyboard->chord({controlLeft, altLeft, space});
    keyboard->chord({controlLeft, altLeft, superLeft, period});
    ASSERT_TRUE(runEventsUntil([this] { return runs.size() >= 2; }));
    EXPECT_EQ(runs.back(), u"stop"_s);

    // With Num Lock on the same keys still arrive.
    keyboard->chord({numLock});
    keyboard->chord({altLeft, space});
    ASSERT_TRUE(runEventsUntil([this] { return runs.size() >= 3; }));
    EXPECT_EQ(runs.back(), u"quick input"_s);
    keyboard->chord({numLock});
}

TEST_F(X11HotKeyBackendTest, AKeyAnotherProgramHoldsIsRefusedAsTaken)
{
    // Alt+Space, as a window manager holding the window menu would.
    ASSERT_TRUE(keyboard->grab(space, XCB_MOD_MASK_1));
    EXPECT_EQ(create(49, 0x0800, u"quick input"_s),
              GlobalHotKeys::Result(GlobalHotKey::Refusal::Taken));
    // The other key is unaffected and keeps the next identifier.
    EXPECT_EQ(create(47, 0x1900, u"stop"_s), GlobalHotKeys::Result(GlobalHotKey{2}));
    keyboard->chord({controlLeft, altLeft, superLeft, period});
    ASSERT_TRUE(runEventsUntil([this] { return runs.size() >= 1; }));
    EXPECT_EQ(runs.back(), u"stop"_s);
}

TEST(X11HotKeyBackendConnectTest, NoServerGivesNoBackend)
{
    EXPECT_EQ(X11HotKeyBackend::connect(":4095"), nullptr);
}

} // namespace
} // namespace velmorix::desktop
