#include "desktop/autostart/LaunchAtLogin.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::app {
namespace {

const QString entryName = u"ru.velmorix.Velmorix.Developer.desktop"_s;

// scripts/register-scheme-handler.sh run against a home of its own.
class SchemeHandlerScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QString mimeapps() const { return home.filePath(u"config/mimeapps.list"_s); }
    QString entry() const { return home.filePath(u"data/applications/"_s + entryName); }

    bool run(const QString &program)
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        script.setProcessEnvironment(environment);
        script.start(u"bash"_s, {QString::fromUtf8(VELMORIX_SOURCE_DIR) +
                                     u"/scripts/register-scheme-handler.sh"_s,
                                 program});
        return script.waitForFinished(30'000) && script.exitStatus() == QProcess::NormalExit &&
               script.exitCode() == 0;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void write(const QString &path, const QByteArray &contents)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir home;
};

TEST_F(SchemeHandlerScriptTest, SetsTheDefaultAndLeavesEveryOtherLine)
{
    const struct
    {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"", "[Default Applications]\n"
             "x-scheme-handler/velmorix=ru.velmorix.Velmorix.Developer.desktop\n"},
        {"[Added Associations]\n"
         "text/plain=gedit.desktop;\n",
         "[Added Associations]\n"
         "text/plain=gedit.desktop;\n"
         "\n"
         "[Default Applications]\n"
         "x-scheme-handler/velmorix=ru.velmorix.Velmorix.Developer.desktop\n"},
        // An older handler is replaced in place; the same key in another group is not ours.
        {"[Added Associations]\n"
         "x-scheme-handler/velmorix=other.desktop;\n"
         "[Default Applications]\n"
         "text/html=firefox.desktop\n"
         "x-scheme-handler/velmorix=velmorix.desktop\n"
         "x-scheme-handler/velmorixx=other.desktop\n"
         "[Removed Associations]\n"
         "image/png=viewer.desktop\n",
         "[Added Associations]\n"
         "x-scheme-handler/velmorix=other.desktop;\n"
         "[Default Applications]\n"
         "text/html=firefox.desktop\n"
         "x-scheme-handler/velmorix=ru.velmorix.Velmorix.Developer.desktop\n"
         "x-scheme-handler/velmorixx=other.desktop\n"
         "[Removed Associations]\n"
         "image/png=viewer.desktop\n"},
        // A group without the key gets it at its end.
        {"[Default Applications]\n"
         "text/html=firefox.desktop\n"
         "[Added Associations]\n"
         "text/plain=gedit.desktop;\n",
         "[Default Applications]\n"
         "text/html=firefox.desktop\n"
         "x-scheme-handler/velmorix=ru.velmorix.Velmorix.Developer.desktop\n"
         "[Added Associations]\n"
         "text/plain=gedit.desktop;\n"},
    };
    for (const auto &c : cases) {
        QFile::remove(mimeapps());
        if (!c.before.isEmpty())
            write(mimeapps(), c.before);
        ASSERT_TRUE(run(u"/opt/velmorix/velmorix"_s));
        EXPECT_EQ(read(mimeapps()), c.after) << c.before.toStdString();
    }
}

TEST_F(SchemeHandlerScriptTest, TheEntryStartsTheProgramWithTheCallbackAndARerunChangesNothing)
{
    const QString program = u"/home/dev/my \"work\" $HOME 100%/build/velmorix"_s;
    ASSERT_TRUE(run(program));
    const QByteArray contents = read(entry());
    EXPECT_TRUE(contents.startsWith("[Desktop Entry]\n"));
    // Quoted as the login item's entry quotes a program.
    EXPECT_TRUE(contents.contains(
        (u"\nExec="_s + desktop::LaunchAtLogin::execArgument(program) + u" %u\n"_s).toUtf8()))
        << contents.toStdString();
    EXPECT_TRUE(contents.contains("\nMimeType=x-scheme-handler/velmorix;"));

    const QByteArray list = read(mimeapps());
    const QDateTime entryTime = QFileInfo(entry()).lastModified();
    const QDateTime listTime = QFileInfo(mimeapps()).lastModified();
    ASSERT_TRUE(run(program));
    EXPECT_EQ(read(entry()), contents);
    EXPECT_EQ(read(mimeapps()), list);
    EXPECT_EQ(QFileInfo(entry()).lastModified(), entryTime);
    EXPECT_EQ(QFileInfo(mimeapps()).lastModified(), listTime);
    EXPECT_EQ(QDir(home.filePath(u"data/applications"_s)).entryList(QDir::Files),
              QStringList{entryName});
}

} // namespace
} // namespace velmorix::app
