#include "tests/support/TestEnvironment.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdlib>

namespace velmorix {

TestEnvironment::TestEnvironment()
{
    if (!m_root.isValid())
        return;
    const auto folder = [this](const char *name) {
        const QString path = m_root.filePath(QString::fromLatin1(name));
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
}

} // namespace velmorix
