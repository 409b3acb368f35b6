#include "local/support/ProtectedPaths.h"

#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

TEST(ProtectedPathsTest, TheTableCoversKeysTokensProfilesAndTheProgramsOwnFolders)
{
    QTemporaryDir dir;
    const QString home = *realPath(dir.path());
    const ProtectedPathPlaces places{
        home, u"/run/user/4242"_s, {home + u"/.local/share/Velmorix"_s}};
    const QStringList paths = protectedPaths(places);
    for (const QString &entry :
         {u".ssh"_s, u".gnupg"_s, u".config/gcloud"_s, u".local/share/keyrings"_s, u".mozilla"_s,
          u".config/google-chrome"_s, u".config/Bitwarden"_s, u".cargo/credentials.toml"_s,
          u".config/containers/auth.json"_s, u"snap"_s, u".pgpass"_s, u".m2/settings.xml"_s,
          u".config/sops"_s})
        EXPECT_TRUE(paths.contains(home + u'/' + entry)) << entry.toStdString();
    EXPECT_TRUE(paths.contains(u"/run/user/4242"_s));
    EXPECT_TRUE(paths.contains(home + u"/.local/share/Velmorix"_s));
}

TEST(ProtectedPathsTest, EachPathIsTakenThroughItsRealPath)
{
    QTemporaryDir dir;
    const QString home = *realPath(dir.path());
    QDir(home).mkpath(u"vault/ssh-keys"_s);
    ASSERT_TRUE(testing::makeLink(home + u"/vault/ssh-keys"_s, home + u"/.ssh"_s));
    const QStringList paths = protectedPaths({home, {}, {}});
    EXPECT_TRUE(paths.contains(home + u"/vault/ssh-keys"_s));
    EXPECT_FALSE(paths.contains(home + u"/.ssh"_s));
}

} // namespace
} // namespace velmorix::local
