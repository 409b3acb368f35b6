#include "local/sandbox/SandboxEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

TEST(SandboxEnvironmentTest, WithholdsSessionSocketsAndSecretsByWholeWords)
{
    for (const QString &name :
         {u"DBUS_SESSION_BUS_ADDRESS"_s, u"SSH_AUTH_SOCK"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s,
          u"XAUTHORITY"_s, u"XDG_RUNTIME_DIR"_s, u"GITHUB_TOKEN"_s, u"NPM_AUTH_TOKEN"_s,
          u"AWS_SECRET_ACCESS_KEY"_s, u"AWS_ACCESS_KEY_ID"_s, u"OPENAI_API_KEY"_s, u"DB_PASSWORD"_s,
          u"vault_token"_s, u"GPG_PRIVATE_KEY"_s})
        EXPECT_TRUE(sandboxEnvironment::isWithheld(name)) << name.toStdString();
    for (const QString &name : {u"PATH"_s, u"HOME"_s, u"LANG"_s, u"GIT_AUTHOR_NAME"_s,
                                u"KEYBOARD_LAYOUT"_s, u"TERM"_s, u"EDITOR"_s})
        EXPECT_FALSE(sandboxEnvironment::isWithheld(name)) << name.toStdString();
}

TEST(SandboxEnvironmentTest, SendsTemporaryFilesAndToolCachesToTheFoldersOwn)
{
    const SandboxScratch scratch{u"/c/sandbox/ab"_s};
    const QMap<QString, QString> program{{u"PATH"_s, u"/usr/bin"_s},
                                         {u"GH_TOKEN"_s, u"x"_s},
                                         {u"TMPDIR"_s, u"/tmp"_s},
                                         {u"GOCACHE"_s, u"/home/u/.cache/go-build"_s}};
    const auto landlock = sandboxEnvironment::base(program, scratch, SandboxTier::Landlock);
    const QMap<QString, QString> expected{{u"PATH"_s, u"/usr/bin"_s},
                                          {u"TMPDIR"_s, u"/c/sandbox/ab/tmp"_s},
                                          {u"XDG_CACHE_HOME"_s, u"/c/sandbox/ab/cache"_s},
                                          {u"npm_config_cache"_s, u"/c/sandbox/ab/cache/npm"_s},
                                          {u"YARN_CACHE_FOLDER"_s, u"/c/sandbox/ab/cache/yarn"_s},
                                          {u"PIP_CACHE_DIR"_s, u"/c/sandbox/ab/cache/pip"_s},
                                          {u"GOCACHE"_s, u"/c/sandbox/ab/cache/go-build"_s},
                                          {u"GOMODCACHE"_s, u"/c/sandbox/ab/cache/go-mod"_s},
                                          {u"GRADLE_USER_HOME"_s, u"/c/sandbox/ab/cache/gradle"_s}};
    EXPECT_EQ(landlock, expected);
    // Inside bubblewrap the folder's temporary folder is mounted on /tmp.
    EXPECT_EQ(
        sandboxEnvironment::base(program, scratch, SandboxTier::Bubblewrap).value(u"TMPDIR"_s),
        u"/tmp"_s);
}

TEST(SandboxEnvironmentTest, EachFolderHasItsOwnScratchFolder)
{
    const auto a = SandboxScratch::forFolder(u"/c"_s, u"/home/u/a"_s);
    const auto b = SandboxScratch::forFolder(u"/c"_s, u"/home/u/b"_s);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, SandboxScratch::forFolder(u"/c"_s, u"/home/u/a"_s));
    EXPECT_TRUE(a.base.startsWith(u"/c/sandbox/"_s));
}

} // namespace
} // namespace velmorix::local
