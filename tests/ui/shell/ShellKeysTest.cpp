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
#include <initializer_list>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using desktop::keys::controlLeft;
using desktop::keys::nextGroup;
constexpr xcb_keysym_t cyrillicTe = 0x6d4;

using Keyboard = desktop::PhysicalKeyboard;

// The probe program, its reports read as they come.
class Probe : public desktop::ProbeProcess
{
public:
    Probe(const QByteArray &display, const QString &runtime)
        : ProbeProcess(QString::fromUtf8(VELMORIX_SHELL_KEYS_PROBE), display, runtime)
    {}

    QStringList calls() const { return reports(u"call"_s); }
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
