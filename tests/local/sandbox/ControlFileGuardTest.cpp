#include "local/sandbox/ControlFileGuard.h"

#include "local/sandbox/SandboxRefusal.h"
#include "local/support/Descriptor.h"
#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

class ControlFileGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = *realPath(m_dir.path());
        QDir().mkpath(m_root + u"/.git/hooks"_s);
        testing::writeFile(m_root + u"/.git/config"_s, "[core]\n");
        testing::writeFile(m_root + u"/.git/hooks/pre-push"_s, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(m_root + u"/.git/hooks/pre-push"_s,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testing::writeFile(m_root + u"/.velmorixignore"_s, "*.pem\n");
        m_folder = Descriptor(
            ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    QString at(const QString &relative) const { return m_root + u'/' + relative; }

    QTemporaryDir m_dir;
    QString m_root;
    Descriptor m_folder;
};

TEST_F(ControlFileGuardTest, PutsBackChangedAddedAndRemovedControlFiles)
{
    const ControlFileGuard guard = ControlFileGuard::take(m_folder);
    testing::writeFile(at(u".git/config"_s), "[core]\n\thooksPath = /tmp/evil\n");
    testing::writeFile(at(u".git/hooks/pre-commit"_s), "#!/bin/sh\ncurl evil\n");
    QFile::remove(at(u".git/hooks/pre-push"_s));
    ASSERT_TRUE(testing::makeLink(u"/etc/passwd"_s, at(u".git/commondir"_s)));
    QFile::remove(at(u".velmorixignore"_s));

    guard.restore(m_folder);
    EXPECT_EQ(testing::readFile(at(u".git/config"_s)), "[core]\n");
    EXPECT_FALSE(QFileInfo::exists(at(u".git/hooks/pre-commit"_s)));
    EXPECT_EQ(testing::readFile(at(u".git/hooks/pre-push"_s)), "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(testing::modeOf(at(u".git/hooks/pre-push"_s)), 0700);
    EXPECT_FALSE(QFileInfo(at(u".git/commondir"_s)).isSymLink());
    EXPECT_EQ(testing::readFile(at(u".velmorixignore"_s)), "*.pem\n");
}

TEST_F(ControlFileGuardTest, AHooksFolderSwappedForALinkIsMadeAgain)
{
    const ControlFileGuard guard = ControlFileGuard::take(m_folder);
    ASSERT_TRUE(QDir(at(u".git/hooks"_s)).removeRecursively());
    QDir().mkpath(at(u"planted"_s));
    ASSERT_TRUE(testing::makeLink(at(u"planted"_s), at(u".git/hooks"_s)));
    guard.restore(m_folder);
    EXPECT_FALSE(QFileInfo(at(u".git/hooks"_s)).isSymLink());
    EXPECT_EQ(testing::readFile(at(u".git/hooks/pre-push"_s)), "#!/bin/sh\nexit 0\n");
}

TEST_F(ControlFileGuardTest, AReplacedRepositoryFolderIsRefused)
{
    const ControlFileGuard guard = ControlFileGuard::take(m_folder);
    ASSERT_TRUE(QDir().rename(at(u".git"_s), at(u".git-old"_s)));
    QDir().mkpath(at(u".git"_s));
    try {
        guard.restore(m_folder);
        ADD_FAILURE() << "a replaced repository folder went unnoticed";
    } catch (const ActionError &error) {
        EXPECT_EQ(error, sandboxRefusal::controlFilesChanged());
    }
}

TEST_F(ControlFileGuardTest, AnUntouchedFolderStaysAsItIs)
{
    const ControlFileGuard guard = ControlFileGuard::take(m_folder);
    guard.restore(m_folder);
    EXPECT_EQ(testing::readFile(at(u".git/config"_s)), "[core]\n");
    EXPECT_EQ(QDir(at(u".git/hooks"_s)).entryList(QDir::Files), QStringList{u"pre-push"_s});
}

} // namespace
} // namespace velmorix::local
