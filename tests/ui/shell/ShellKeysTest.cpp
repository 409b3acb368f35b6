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
#include <initializer_list>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

constexpr xcb_keysym_t nextGroup = 0xfe08;
constexpr xcb_keysym_t controlLeft = 0xffe3;
constexpr xcb_keysym_t cyrillicTe = 0x6d4;

// Physical keys pressed through XTest, found by the symbols of their groups.
class Keyboard
{
public:
    explicit Keyboard(const QByteArray &display)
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
            // The second group's symbols follow the first group's two levels.
            for (int level = 2; level < perCode; ++level) {
                if (symbols[i * perCode + level] != 0)
                    m_otherGroups.emplace(symbols[i * perCode + level], xcb_keycode_t(first + i));
            }
        }
    }

    bool has(xcb_keysym_t symbol) const { return m_codes.contains(symbol); }
    bool hasInAnotherGroup(xcb_keysym_t symbol) const { return m_otherGroups.contains(symbol); }

    bool press(xcb_keysym_t symbol, std::initializer_list<xcb_keysym_t> held = {})
    {
        for (const xcb_keysym_t modifier : held) {
            if (!send(XCB_KEY_PRESS, modifier))
                return false;
        }
        const bool pressed = send(XCB_KEY_PRESS, symbol) && send(XCB_KEY_RELEASE, symbol);
        for (const xcb_keysym_t modifier : held)
            send(XCB_KEY_RELEASE, modifier);
        free(xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()),
                                       nullptr));
        return pressed;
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
    std::multimap<xcb_keysym_t, xcb_keycode_t> m_otherGroups;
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
        m_process.start(QString::fromUtf8(VELMORIX_SHELL_KEYS_PROBE), {});
    }

    ~Probe()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool waitFor(const QString &kind, const QString &text)
    {
        return runEventsUntil([&] {
                   for (const auto &[k, t] : m_reports) {
                       if (k == kind && t == text)
                           return true;
                   }
                   return m_process.state() == QProcess::NotRunning;
               }) &&
               m_process.state() != QProcess::NotRunning;
    }

    QStringList calls() const
    {
        QStringList names;
        for (const auto &[kind, text] : m_reports) {
            if (kind == u"call")
                names.append(text);
        }
        return names;
    }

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
};

// With the Russian group in force, the window's keys act by the physical keys of their Latin
// letters: Ctrl+N, Ctrl+K, Ctrl+. and, in a chat opened from a section, Ctrl+[.
TEST(ShellKeys, ActWithARussianLayoutGroup)
{
    const desktop::VirtualDisplay display(u"ru"_s);
    if (!display.isRunning())
        GTEST_SKIP() << "Xvfb is not available";
    Keyboard keyboard(display.name());
    ASSERT_TRUE(keyboard.has(nextGroup)) << "Caps Lock switches the groups";
    ASSERT_TRUE(keyboard.hasInAnotherGroup(cyrillicTe)) << "the second group is Russian";

    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    Probe probe(display.name(), runtime.path());
    ASSERT_TRUE(probe.waitFor(u"ready"_s, QString())) << probe.transcript();

    // The group is Russian: the key of "n" types "т".
    ASSERT_TRUE(keyboard.press(nextGroup));
    ASSERT_TRUE(keyboard.press('n'));
    ASSERT_TRUE(probe.waitFor(u"draft"_s, u"т"_s)) << probe.transcript();

    const std::pair<xcb_keysym_t, QString> keys[] = {{'n', u"startNewChat"_s},
                                                     {'k', u"showSearch"_s},
                                                     {'.', u"stopAll"_s},
                                                     {'[', u"closeSectionChat"_s}};
    for (const auto &[key, call] : keys) {
        ASSERT_TRUE(keyboard.press(key, {controlLeft}));
        ASSERT_TRUE(probe.waitFor(u"call"_s, call)) << probe.transcript();
    }
    // Each once: no sequence is bound twice.
    for (const auto &[key, call] : keys)
        EXPECT_EQ(probe.calls().count(call), 1) << call.toStdString();
}

} // namespace
} // namespace velmorix::ui
