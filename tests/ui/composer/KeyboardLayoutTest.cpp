#include "tests/desktop/support/PhysicalKeyboard.h"
#include "tests/desktop/support/ProbeProcess.h"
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

using desktop::PhysicalKeyboard;
using desktop::keys::controlLeft;
using desktop::keys::nextGroup;
using desktop::keys::returnKey;
using desktop::keys::shiftLeft;

// The probe program, its reports read as they come.
class Probe : public desktop::ProbeProcess
{
public:
    Probe(const QByteArray &display, const QString &runtime)
        : ProbeProcess(QString::fromUtf8(VELMORIX_KEYBOARD_PROBE), display, runtime)
    {}

    QStringList sent() const { return reports(u"sent"_s); }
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
