#include "app/PlatformChoice.h"

#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

namespace velmorix::app {
namespace {

TEST(PlatformChoiceTest, PrefersXcbOnlyWhenAnXDisplayIsThereAndNoPlatformWasChosen)
{
    struct Case
    {
        const char *requested;
        const char *display;
        QByteArray expected;
    };
    const Case cases[] = {
        {"", ":0", "xcb"},
        // XWayland: the X display is there beside the Wayland one.
        {"", ":1", "xcb"},
        {"wayland", ":0", ""},
        {"offscreen", ":0", ""},
        {"xcb", "", ""},
        // A pure Wayland session, or none at all: Qt chooses.
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlatformChoice::preferred(c.requested, c.display), c.expected)
            << "QT_QPA_PLATFORM=" << c.requested << " DISPLAY=" << c.display;
    }
}

// Restores the two variables a test changes.
class SavedEnvironment
{
public:
    SavedEnvironment() : m_platform(save("QT_QPA_PLATFORM")), m_display(save("DISPLAY")) {}
    ~SavedEnvironment()
    {
        restore("QT_QPA_PLATFORM", m_platform);
        restore("DISPLAY", m_display);
    }

private:
    static std::optional<QByteArray> save(const char *name)
    {
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qgetenv(name);
    }
    static void restore(const char *name, const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    std::optional<QByteArray> m_platform;
    std::optional<QByteArray> m_display;
};

TEST(PlatformChoiceTest, ApplySetsThePlatformForTheApplicationObjectToRead)
{
    const SavedEnvironment saved;
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", ":7");
    PlatformChoice::apply();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");

    qputenv("QT_QPA_PLATFORM", "wayland");
    PlatformChoice::apply();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "wayland");
}

} // namespace
} // namespace velmorix::app
