#include "desktop/autostart/LaunchAtLogin.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {
namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

TEST(LaunchAtLoginTest, TheEntryIsWrittenReadBackAndRemoved)
{
    const LaunchAtLogin login(u"velmorix-test-roundtrip"_s, u"/opt/Velmorix App/velmorix"_s);
    const QString expectedPath =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        u"/autostart/velmorix-test-roundtrip.desktop"_s;
    EXPECT_EQ(login.entryPath(), expectedPath);
    EXPECT_FALSE(login.isEnabled());

    login.setEnabled(true);
    EXPECT_TRUE(login.isEnabled());
    const QByteArray contents = readAll(expectedPath);
    EXPECT_TRUE(contents.startsWith("[Desktop Entry]\n")) << contents.toStdString();
    EXPECT_TRUE(contents.contains("\nType=Application\n"));
    EXPECT_TRUE(contents.contains("\nExec=\"/opt/Velmorix App/velmorix\"\n"));

    // Writing again keeps one entry.
    login.setEnabled(true);
    EXPECT_EQ(readAll(expectedPath), contents);

    login.setEnabled(false);
    EXPECT_FALSE(QFileInfo::exists(expectedPath));
    EXPECT_FALSE(login.isEnabled());
    EXPECT_NO_THROW(login.setEnabled(false));
}

TEST(LaunchAtLoginTest, AHiddenOrSwitchedOffEntryIsNotEnabled)
{
    const LaunchAtLogin login(u"velmorix-test-edited"_s, u"/usr/bin/velmorix"_s);
    login.setEnabled(true);
    struct Case
    {
        const char *contents;
        bool enabled;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nExec=velmorix\n", true},
        {"[Desktop Entry]\nExec=velmorix\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nHidden=false\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Entry]\nExec=velmorix\n[Desktop Action x]\nHidden=true\n", true},
        {"# Hidden=true\n[Desktop Entry]\n#Hidden=true\n", true},
        {"Hidden=false\n", false},
        {"", false},
    };
    for (const Case &c : cases) {
        write(login.entryPath(), c.contents);
        EXPECT_EQ(login.isEnabled(), c.enabled) << c.contents;
    }
    login.setEnabled(false);
}

TEST(LaunchAtLoginTest, TheProgramPathIsQuotedAndEscapedForTheExecLine)
{
    struct Case
    {
        QString program;
        QString exec;
    };
    const Case cases[] = {
        {u"/usr/bin/velmorix"_s, u"/usr/bin/velmorix"_s},
        {u"/opt/my app/velmorix"_s, u"\"/opt/my app/velmorix\""_s},
        {u"/opt/100%/velmorix"_s, u"/opt/100%%/velmorix"_s},
        {u"/opt/$HOME/velmorix"_s, u"\"/opt/\\\\$HOME/velmorix\""_s},
        {u"/opt/a\"b`c/velmorix"_s, u"\"/opt/a\\\\\"b\\\\`c/velmorix\""_s},
        {u"/opt/a\\b/velmorix"_s, u"\"/opt/a\\\\\\\\b/velmorix\""_s},
        {u"/opt/a;rm -rf ~/velmorix"_s, u"\"/opt/a;rm -rf ~/velmorix\""_s},
        {u"/home/пользователь/velmorix"_s, u"/home/пользователь/velmorix"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LaunchAtLogin::execArgument(c.program), c.exec) << c.program.toStdString();
    }
}

TEST(LaunchAtLoginTest, FailuresAreReportedAndWriteNothing)
{
    // A path that would add lines to the entry.
    const LaunchAtLogin injected(u"velmorix-test-injected"_s,
                                 u"/opt/x\nExec=/tmp/evil\n/velmorix"_s);
    EXPECT_THROW(injected.setEnabled(true), LaunchAtLogin::Failure);
    EXPECT_FALSE(QFileInfo::exists(injected.entryPath()));
    EXPECT_FALSE(injected.isEnabled());

    const LaunchAtLogin relative(u"velmorix-test-relative"_s, u"velmorix"_s);
    EXPECT_THROW(relative.setEnabled(true), LaunchAtLogin::Failure);

    // The entry's place is taken by a folder: it can be neither written nor removed.
    const LaunchAtLogin blocked(u"velmorix-test-blocked"_s, u"/usr/bin/velmorix"_s);
    ASSERT_TRUE(QDir().mkpath(blocked.entryPath() + u"/inside"_s));
    EXPECT_THROW(blocked.setEnabled(true), LaunchAtLogin::Failure);
    EXPECT_FALSE(blocked.isEnabled());
    EXPECT_THROW(blocked.setEnabled(false), LaunchAtLogin::Failure);
    QDir(blocked.entryPath()).removeRecursively();
}

} // namespace
} // namespace velmorix::desktop
