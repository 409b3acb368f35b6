#include "local/support/PathFunctions.h"

#include "tests/local/LocalTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

TEST(PathFunctionsTest, ComponentsDropEmptyPieces)
{
    EXPECT_EQ(pathComponents(u"/home/me//code/"_s), (QStringList{u"home"_s, u"me"_s, u"code"_s}));
    EXPECT_TRUE(pathComponents(u"/"_s).isEmpty());
    EXPECT_TRUE(pathComponents(u""_s).isEmpty());
}

TEST(PathFunctionsTest, AbbreviatesOnlyTheHomeFolderAndWhatLiesBelowIt)
{
    struct Case
    {
        QString path;
        QString home;
        QString shown;
    };
    const Case cases[] = {
        {u"/home/me"_s, u"/home/me"_s, u"~"_s},
        {u"/home/me/code"_s, u"/home/me"_s, u"~/code"_s},
        {u"/home/meg"_s, u"/home/me"_s, u"/home/meg"_s},
        {u"/tmp"_s, u"/home/me"_s, u"/tmp"_s},
        {u"/home/me"_s, u"/"_s, u"/home/me"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(abbreviatedPath(c.path, c.home), c.shown) << c.path.toStdString();
}

TEST(PathFunctionsTest, ResolvedRealPathFollowsLinksAndKeepsAMissingTail)
{
    QTemporaryDir dir;
    const QString root = *realPath(dir.path());
    QDir(root).mkpath(u"target/inner"_s);
    ASSERT_TRUE(testing::makeLink(root + u"/target"_s, root + u"/link"_s));

    EXPECT_EQ(resolvedRealPath(root + u"/link/inner"_s), root + u"/target/inner"_s);
    EXPECT_EQ(resolvedRealPath(root + u"/link/new/sub"_s), root + u"/target/new/sub"_s);
    EXPECT_EQ(resolvedRealPath(u"/no-such-top-folder/a/../b/"_s), u"/no-such-top-folder/b"_s);
    EXPECT_EQ(resolvedRealPath(u"/"_s), u"/"_s);
}

TEST(PathFunctionsTest, InsideMeansBelowAWholeName)
{
    EXPECT_TRUE(isSameOrInside(u"/a/b"_s, u"/a/b"_s));
    EXPECT_TRUE(isSameOrInside(u"/a/b/c"_s, u"/a/b"_s));
    EXPECT_FALSE(isSameOrInside(u"/a/bc"_s, u"/a/b"_s));
    EXPECT_TRUE(isSameOrInside(u"/a"_s, u"/"_s));
}

} // namespace
} // namespace velmorix::local
