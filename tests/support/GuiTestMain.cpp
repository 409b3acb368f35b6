#include "tests/support/TestEnvironment.h"

#include <QtGui/QGuiApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

// The main of test binaries that show views: Qt Quick's software renderer, so rendered images
// do not depend on the machine's GPU.
int main(int argc, char *argv[])
{
    const velmorix::TestEnvironment environment;
    if (!environment.isValid())
        return 2;
    ::setenv("QT_QUICK_BACKEND", "software", 0);
    // No view test may talk to the developer's desktop session.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
