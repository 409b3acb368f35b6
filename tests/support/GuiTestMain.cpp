#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

// The main of test binaries that show views: the same isolated home, config, data, cache and
// runtime folders as the core test main, and a QGuiApplication on the offscreen platform with
// Qt Quick's software renderer, so rendered images do not depend on the machine's GPU.
int main(int argc, char *argv[])
{
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    const auto folder = [&root](const char *name) {
        const QString path = root.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path.toLocal8Bit();
    };
    ::setenv("HOME", folder("home").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", folder("config").constData(), 1);
    ::setenv("XDG_DATA_HOME", folder("data").constData(), 1);
    ::setenv("XDG_CACHE_HOME", folder("cache").constData(), 1);
    ::setenv("XDG_STATE_HOME", folder("state").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder("runtime").constData(), 1);
    // No test may talk to the developer's desktop session.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_QUICK_BACKEND", "software", 0);

    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
