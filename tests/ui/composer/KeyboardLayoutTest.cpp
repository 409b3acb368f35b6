#include "tests/desktop/support/VirtualDisplay.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// X key symbols of the keys the test presses.
// The Caps Lock key once "grp:caps_toggle" has made it switch groups.
constexpr xcb_keysym_t nextGroup = 0xfe08;
constexpr xcb_keysym_t returnKey = 0xff0d;
constexpr xcb_keysym_t shiftLeft = 0xffe1;
constexpr xcb_keysym_t controlLeft = 0xffe3;

// Physical keys pressed through XTest on one X display, found by the symbol their first group
// gives them without a modifier.
class PhysicalKeyboard
{
public:
    explicit PhysicalKeyboard(const QByteArray &display)
        : m_connection(xcb_connect(display.constData(), nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get()))
            return;
        const xcb_setup_t *setup = xcb_get_setup(m_connection.get());
        const auto first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                m_connection.get(), xcb_get_keyboard_mapping(m_connection.get(), first, count),
                nullptr),
            std::free);
        if (!mapping)
            return;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (int i = count - 1; i >= 0; --i) {
            if (symbols[i * perCode] != 0)
                m_codes[symbols[i * perCode]] = xcb_keycode_t(first + i);
        }
    }

    bool isConnected() const { return !m_codes.empty(); }
    bool has(xcb_keysym_t symbol) const { return m_codes.contains(symbol); }

    // Presses and releases the key of `symbol`, holding the keys of `held` around it.
    bool press(xcb_keysym_t symbol, std::initializer_list<xcb_keysym_t> held = {})
    {
        for (const xcb_keysym_t modifier : held) {
            if (!send(XCB_KEY_PRESS, modifier))
                return false;
        }
        const bool pressed = send(XCB_KEY_PRESS, symbol) && send(XCB_KEY_RELEASE, symbol);
        for (const xcb_keysym_t modifier : held)
            send(XCB_KEY_RELEASE, modifier);
        // A round trip: the server has handled every key before this returns.
        free(xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()),
                                       nullptr));
        return pressed;
    }

    // Latin letters of the first group's keys.
    bool typeKeys(const char *letters)
    {
        for (const char *c = letters; *c; ++c) {
            if (!press(xcb_keysym_t(*c)))
                return false;
        }
        return true;
    }

private:
    bool send(uint8_t type, xcb_keysym_t symbol)
    {
        const auto code = m_codes.find(symbol);
        if (code == m_codes.end())
            return false;
        xcb_test_fake_input(m_connection.get(), type, code->second, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        xcb_flush(m_connection.get());
        return true;
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    std::map<xcb_keysym_t, xcb_keycode_t> m_codes;
};

// The probe program, its reports read as they come.
class Probe
{
public:
    Probe(const QByteArray &display, const QString &runtime)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, QString::fromLatin1(display));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        environment.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"disabled:"_s);
        environment.remove(u"QT_IM_MODULE"_s);
        environment.remove(u"XMODIFIERS"_s);
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                const qsizetype colon = line.indexOf(':');
                m_reports.append({QString::fromLatin1(line.left(colon)),
                                  QUrl::fromPercentEncoding(line.mid(colon + 1))});
            }
        });
        m_process.start(QString::fromUtf8(VELMORIX_KEYBOARD_PROBE), {});
    }

    ~Probe()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits for a report of `kind` with `text` after the ones already seen.
    bool waitFor(const QString &kind, const QString &text)
    {
        return runEventsUntil([&] {
                   for (qsizetype i = m_seen; i < m_reports.size(); ++i) {
                       if (m_reports.at(i).first == kind && m_reports.at(i).second == text) {
                           m_seen = i + 1;
                           return true;
                       }
                   }
                   return m_process.state() == QProcess::NotRunning;
               }) &&
               m_process.state() != QProcess::NotRunning;
    }

    QStringList sent() const
    {
        QStringList texts;
        for (const auto &[kind, text] : m_reports) {
            if (kind == u"sent")
                texts.append(text);
        }
        return texts;
    }

    // Everything the probe said, for a failure's message.
    std::string transcript()
    {
        QString all = QString::fromUtf8(m_process.readAllStandardError());
        for (const auto &[kind, text] : m_reports)
            all += u'\n' + kind + u": "_s + text;
        return all.toStdString();
    }

private:
    QProcess m_process;
    QList<std::pair<QString, QString>> m_reports;
    qsizetype m_seen = 0;
};

class KeyboardLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
        ASSERT_TRUE(runtime.isValid());
    }

    // The display has US English and Russian as its two groups, Caps Lock switching them.
    bool hasRussianGroup() { return PhysicalKeyboard(display.name()).has(nextGroup); }

    const desktop::VirtualDisplay display{u"ru"_s};
    QTemporaryDir runtime;
};

// The real X keyboard path, typed through XTest: Return sends once, Shift+Return adds a line,
// Ctrl+Return sends, and nothing is sent twice.
void runKeyboardScript(PhysicalKeyboard &keyboard, Probe &probe, bool russian)
{
    const auto typed = [&](const char *keys, const QString &text) {
        ASSERT_TRUE(keyboard.typeKeys(keys));
        ASSERT_TRUE(probe.waitFor(u"text"_s, text)) << probe.transcript();
    };
    // "ghbdtn" are the keys of "привет" in the Russian group; "lf" and "ytn" of "да" and "нет".
    const QString first = russian ? u"привет"_s : u"ghbdtn"_s;
    const QString yes = russian ? u"да"_s : u"lf"_s;
    const QString both = russian ? u"да\nнет"_s : u"lf\nytn"_s;
    if (russian) {
        ASSERT_TRUE(keyboard.press(nextGroup));
    }
    typed("ghbdtn", first);
    ASSERT_TRUE(keyboard.press(returnKey));
    ASSERT_TRUE(probe.waitFor(u"sent"_s, first)) << probe.transcript();

    typed("lf", yes);
    ASSERT_TRUE(keyboard.press(returnKey, {shiftLeft}));
    typed("ytn", both);
    ASSERT_TRUE(keyboard.press(returnKey, {controlLeft}));
    ASSERT_TRUE(probe.waitFor(u"sent"_s, both)) << probe.transcript();

    typed("f", russian ? u"а"_s : u"f"_s);
    EXPECT_EQ(probe.sent(), (QStringList{first, both}));
}

TEST_F(KeyboardLayout, RussianAsTheSecondGroupTypesCyrillicAndSendsOnce)
{
    ASSERT_TRUE(hasRussianGroup()) << "the display's keymap has no second group";
    Probe probe(display.name(), runtime.path());
    ASSERT_TRUE(probe.waitFor(u"ready"_s, QString())) << probe.transcript();
    PhysicalKeyboard keyboard(display.name());
    ASSERT_TRUE(keyboard.isConnected());
    runKeyboardScript(keyboard, probe, true);
}

TEST_F(KeyboardLayout, PhysicalKeysOfTheDefaultLayoutSendOnceAndBreakLines)
{
    Probe probe(display.name(), runtime.path());
    ASSERT_TRUE(probe.waitFor(u"ready"_s, QString())) << probe.transcript();
    PhysicalKeyboard keyboard(display.name());
    ASSERT_TRUE(keyboard.isConnected());
    runKeyboardScript(keyboard, probe, false);
}

} // namespace
} // namespace velmorix::ui
