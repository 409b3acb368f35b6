#include "app/SingleInstance.h"
#include "tests/app/support/Program.h"
#include "tests/app/support/XWindows.h"
#include "tests/desktop/support/VirtualDisplay.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::app {
namespace {

// Waits for a state the event loop does not announce (a file appearing, an X window mapping),
// looking again every few milliseconds, up to the loop's limit.
bool pollUntil(const std::function<bool()> &done)
{
    QTimer tick;
    tick.start(5ms);
    return runEventsUntil(done);
}

constexpr QByteArrayView firstFrame = "main window: first frame";

class ProgramWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
        ASSERT_TRUE(runtime.isValid());
    }

    // The desktop session the first start runs in: an X display, no platform chosen.
    QProcessEnvironment desktop() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"DISPLAY"_s, QString::fromLatin1(display.name()));
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"disabled:"_s);
        environment.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        environment.insert(u"QT_LOGGING_RULES"_s, u"velmorix.app.*.debug=true"_s);
        return environment;
    }

    // Where a later start comes from: a terminal or a browser with no display to reach.
    QProcessEnvironment headless() const
    {
        QProcessEnvironment environment = desktop();
        environment.remove(u"DISPLAY"_s);
        return environment;
    }

    bool listening() const
    {
        return QFileInfo::exists(
            QDir(runtime.path()).filePath(SingleInstance::defaultName + u".socket"_s));
    }

    std::optional<XWindows::Window> mainWindow(const XWindows &windows) const
    {
        for (const XWindows::Window &window : windows.topLevel()) {
            if (window.title == u"Velmorix"_s && window.viewable)
                return window;
        }
        return std::nullopt;
    }

    velmorix::desktop::VirtualDisplay display;
    QTemporaryDir runtime;
};

TEST_F(ProgramWindowTest, TheFirstStartShowsItsWindowOnTheXDisplay)
{
    Program first(desktop());
    ASSERT_TRUE(first.waitForLog(firstFrame)) << first.errors().toStdString();

    const XWindows windows(display.name());
    ASSERT_TRUE(windows.isConnected());
    std::optional<XWindows::Window> window;
    ASSERT_TRUE(pollUntil([&] { return (window = mainWindow(windows)).has_value(); }));
    EXPECT_EQ(window->size, QSize(1180, 760));
    EXPECT_EQ(window->minimumSize, QSize(880, 560));
    // The root view loads without a QML warning.
    EXPECT_FALSE(first.errors().contains(".qml")) << first.errors().toStdString();
}

TEST_F(ProgramWindowTest, LaterStartsHandTheirMessagesOverWhileTheFirstStartsAndAfter)
{
    Program first(desktop());
    ASSERT_TRUE(pollUntil([&] { return listening() || !first.isRunning(); }));
    ASSERT_TRUE(listening()) << first.errors().toStdString();

    // The first is still building its window: the message waits for it.
    Program early(headless());
    const bool earlyBeforeWindow = !first.logged(firstFrame);
    EXPECT_EQ(early.waitForExit(), 0) << early.errors().toStdString();
    ASSERT_TRUE(first.waitForLog(R"(message "activate")")) << first.errors().toStdString();
    ASSERT_TRUE(first.waitForLog(firstFrame));
    EXPECT_TRUE(earlyBeforeWindow) << "the first start was already up; the race went untested";

    Program browser(headless(), {u"velmorix://oauth/callback?code=c1&state=S"_s});
    EXPECT_EQ(browser.waitForExit(), 0) << browser.errors().toStdString();
    EXPECT_TRUE(first.waitForLog(R"(message "sign-in-callback")"));
    EXPECT_TRUE(first.isRunning());
}

TEST_F(ProgramWindowTest, ClosingTheLastWindowEndsTheProgramWhenNoTrayIsShown)
{
    Program first(desktop());
    ASSERT_TRUE(first.waitForLog(firstFrame)) << first.errors().toStdString();
    const XWindows windows(display.name());
    std::optional<XWindows::Window> window;
    ASSERT_TRUE(pollUntil([&] { return (window = mainWindow(windows)).has_value(); }));

    windows.requestClose(window->id);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors().toStdString();
}

} // namespace
} // namespace velmorix::app
