#include "local/sandbox/FolderScan.h"

#include "local/sandbox/SandboxRefusal.h"
#include "local/support/Descriptor.h"
#include "local/support/IgnoreRules.h"
#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

class FolderScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = *realPath(m_dir.path());
    }

    void make(const QString &relative, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(m_root + u'/' + relative).path());
        ASSERT_TRUE(testing::writeFile(m_root + u'/' + relative, bytes));
    }

    FolderScan scan(const QString &ignoreText)
    {
        const Descriptor root(
            ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return FolderScan::scan(root, m_root, IgnoreRules::parse(ignoreText));
    }

    QTemporaryDir m_dir;
    QString m_root;
};

TEST_F(FolderScanTest, FindsHiddenEntriesWithoutDescendingAndPinsTheFoldersAbove)
{
    make(u"src/gen/secret/a.txt"_s);
    make(u"src/gen/secret/b.txt"_s);
    make(u"src/main.c"_s);
    make(u"deep/x/y/key.pem"_s);
    make(u"notes.pem"_s);
    // A link is judged where its target lies, never masked by its own name.
    ASSERT_TRUE(testing::makeLink(m_root + u"/src/main.c"_s, m_root + u"/link.pem"_s));

    const FolderScan found = scan(u"/src/gen/secret/\n*.pem\n"_s);
    std::vector<MaskedPath> hidden = found.hidden;
    std::sort(hidden.begin(), hidden.end(),
              [](const MaskedPath &a, const MaskedPath &b) { return a.path < b.path; });
    const std::vector<MaskedPath> expected{{m_root + u"/deep/x/y/key.pem"_s, false},
                                           {m_root + u"/notes.pem"_s, false},
                                           {m_root + u"/src/gen/secret"_s, true}};
    EXPECT_EQ(hidden, expected);
    QStringList pins = found.pins;
    pins.sort();
    EXPECT_EQ(pins,
              (QStringList{m_root + u"/deep"_s, m_root + u"/deep/x"_s, m_root + u"/deep/x/y"_s,
                           m_root + u"/src"_s, m_root + u"/src/gen"_s}));
}

TEST_F(FolderScanTest, HoldsTheRepositoryControlFilesOfTheFolderAndItsSubmodules)
{
    make(u".git/config"_s);
    make(u".git/HEAD"_s);
    make(u".git/info/exclude"_s);
    make(u".git/modules/lib/config"_s);
    make(u".git/modules/lib/hooks/post-checkout"_s);
    make(IgnoreRules::fileName, "*.log\n");
    const FolderScan found = scan(QString());
    EXPECT_TRUE(found.hidden.empty());
    EXPECT_EQ(found.gitFolder, m_root + u"/.git"_s);
    QStringList readOnly = found.readOnly;
    readOnly.sort();
    EXPECT_EQ(readOnly,
              (QStringList{m_root + u"/.git/config"_s, m_root + u"/.git/info"_s,
                           m_root + u"/.git/modules/lib/config"_s,
                           m_root + u"/.git/modules/lib/hooks"_s, m_root + u"/.velmorixignore"_s}));
    // A missing hooks folder is covered, so no hook can be planted there.
    EXPECT_EQ(found.missingHooks, QStringList{m_root + u"/.git/hooks"_s});
}

TEST_F(FolderScanTest, AGitFileIsReadOnlyAndNoFolderIsBound)
{
    make(u".git"_s, "gitdir: /elsewhere/.git/worktrees/x\n");
    const FolderScan found = scan(QString());
    EXPECT_TRUE(found.gitFolder.isEmpty());
    EXPECT_EQ(found.readOnly, QStringList{m_root + u"/.git"_s});
}

TEST_F(FolderScanTest, MoreHiddenEntriesThanMasksIsRefused)
{
    for (int i = 0; i <= FolderScan::maskLimit; ++i)
        make(u"keys/"_s + QString::number(i) + u".pem"_s);
    try {
        scan(u"*.pem"_s);
        ADD_FAILURE() << "a scan past the mask limit";
    } catch (const ActionError &error) {
        EXPECT_EQ(error, sandboxRefusal::folderTooLarge());
    }
    // One mask for the whole folder is fine.
    EXPECT_EQ(scan(u"keys/"_s).hidden.size(), 1U);
}

} // namespace
} // namespace velmorix::local
