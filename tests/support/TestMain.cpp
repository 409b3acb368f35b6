#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs with its own home, config, data, cache and runtime
// folders, so nothing a test does can reach the user's settings or keychain.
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
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
