#include "local/files/SafeWrites.h"

#include "local/support/ActionError.h"
#include "local/support/PathFunctions.h"
#include "tests/local/LocalTesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::modeOf;
using testing::readFile;
using testing::writeFile;
using Code = ActionError::Code;

class SafeWritesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_root = *realPath(m_dir.path()); }
    WorkspaceRoot root() const { return WorkspacePath::resolveRoot(m_root); }
    QString at(const QString &relative) const { return m_root + u'/' + relative; }
    static QStringList names(const QString &path) { return path.split(u'/'); }

    QTemporaryDir m_dir;
    QString m_root;
};

TEST_F(SafeWritesTest, CreatesMissingFoldersOutermostFirstAndReplacesWholeContentKeepingMode)
{
    EXPECT_EQ(safeWrite(root(), names(u"a/b/c.txt"_s), "long content\n"),
              (QStringList{u"a"_s, u"a/b"_s}));
    EXPECT_EQ(modeOf(at(u"a"_s)) & 0700, 0700);

    ASSERT_EQ(::chmod(QFile::encodeName(at(u"a/b/c.txt"_s)).constData(), 0640), 0);
    EXPECT_EQ(safeWrite(root(), names(u"a/b/c.txt"_s), "short"), QStringList());
    EXPECT_EQ(readFile(at(u"a/b/c.txt"_s)), "short");
    EXPECT_EQ(modeOf(at(u"a/b/c.txt"_s)), 0640);
}

// A rolled-back secret must come back as private as it was, never readable by others on the way.
TEST_F(SafeWritesTest, AGivenModeIsExactForNewAndExistingFiles)
{
    safeWrite(root(), names(u"secret.env"_s), "KEY=1\n", 0600);
    EXPECT_EQ(modeOf(at(u"secret.env"_s)), 0600);
    ASSERT_TRUE(writeFile(at(u"open.txt"_s), "x"));
    ASSERT_EQ(::chmod(QFile::encodeName(at(u"open.txt"_s)).constData(), 0666), 0);
    safeWrite(root(), names(u"open.txt"_s), "y", 0600);
    EXPECT_EQ(modeOf(at(u"open.txt"_s)), 0600);
}

// A file hard-linked from outside the folder (a global package store, say) keeps its content
// there: only the name inside the folder gets the new bytes.
TEST_F(SafeWritesTest, AHardLinkedFileIsReplacedByNameAndTheOtherLinkKeepsItsBytes)
{
    QTemporaryDir outside;
    const QString shared = outside.path() + u"/store-copy.js"_s;
    ASSERT_TRUE(writeFile(shared, "original\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
    ASSERT_EQ(::link(QFile::encodeName(shared).constData(),
                     QFile::encodeName(at(u"module.js"_s)).constData()),
              0);

    safeWrite(root(), names(u"module.js"_s), "changed\n");

    EXPECT_EQ(readFile(shared), "original\n");
    EXPECT_EQ(readFile(at(u"module.js"_s)), "changed\n");
    EXPECT_EQ(modeOf(at(u"module.js"_s)), 0640);
    EXPECT_EQ(QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"module.js"_s});
}

TEST_F(SafeWritesTest, RefusesWhatIsNotARegularFile)
{
    QDir().mkpath(at(u"folder"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(u"pipe"_s)).constData(), 0600), 0);
    ASSERT_TRUE(writeFile(at(u"target.txt"_s), "target"));
    ASSERT_TRUE(testing::makeLink(at(u"target.txt"_s), at(u"link"_s)));

    struct Case
    {
        QString path;
        ActionError error;
    };
    const Case cases[] = {
        {u"folder"_s, {Code::PathInvalid, u"На месте файла каталог или особый файл: folder."_s}},
        {u"pipe"_s, {Code::PathInvalid, u"На месте файла каталог или особый файл: pipe."_s}},
        {u"link"_s, {Code::PathInvalid, u"Путь проходит через символическую ссылку: link."_s}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.path.toStdString());
        try {
            safeWrite(root(), names(item.path), "x");
            ADD_FAILURE() << "written";
        } catch (const ActionError &error) {
            EXPECT_EQ(error, item.error);
        }
    }
    EXPECT_EQ(readFile(at(u"target.txt"_s)), "target");
    try {
        safeWrite(root(), {}, "x");
        ADD_FAILURE() << "written";
    } catch (const ActionError &error) {
        EXPECT_EQ(error.message,
                  u"Нельзя записать файл на место самой папки: укажите имя файла."_s);
    }
}

TEST_F(SafeWritesTest, FormerContentIsNothingForMissingPathsAndRefusesFoldersAndLargeFiles)
{
    ASSERT_TRUE(writeFile(at(u"big.bin"_s), QByteArray(11, 'x')));
    ASSERT_EQ(::chmod(QFile::encodeName(at(u"big.bin"_s)).constData(), 0604), 0);
    QDir().mkpath(at(u"folder"_s));

    EXPECT_EQ(readExisting(root(), names(u"missing.txt"_s), 100), std::nullopt);
    EXPECT_EQ(readExisting(root(), names(u"gone/missing.txt"_s), 100), std::nullopt);
    EXPECT_EQ(readExisting(root(), names(u"big.bin"_s), 11),
              (ExistingFile{QByteArray(11, 'x'), 0604}));
    const std::pair<QString, ActionError> failures[] = {
        {u"big.bin"_s, {Code::FileTooLarge, u"Файл слишком большой: big.bin."_s}},
        {u"folder"_s, {Code::PathInvalid, u"Это не обычный файл: folder."_s}},
    };
    for (const auto &[path, expected] : failures) {
        try {
            readExisting(root(), names(path), 10);
            ADD_FAILURE() << path.toStdString();
        } catch (const ActionError &error) {
            EXPECT_EQ(error, expected);
        }
    }
}

TEST_F(SafeWritesTest, RemovalDeletesOnlyARegularFileAndNeverFollowsALink)
{
    ASSERT_TRUE(writeFile(at(u"made.txt"_s), "x"));
    EXPECT_TRUE(removeCreatedFile(root(), u"made.txt"_s));
    EXPECT_FALSE(QFile::exists(at(u"made.txt"_s)));
    EXPECT_FALSE(removeCreatedFile(root(), u"made.txt"_s));
    EXPECT_FALSE(removeCreatedFile(root(), u"no/such/folder.txt"_s));

    QTemporaryDir outside;
    const QString target = outside.path() + u"/keep.txt"_s;
    ASSERT_TRUE(writeFile(target, "keep"));
    ASSERT_TRUE(testing::makeLink(target, at(u"swapped.txt"_s)));
    QDir().mkpath(at(u"now-a-folder"_s));
    const std::pair<QString, QString> refusals[] = {
        {u"swapped.txt"_s, u"Путь проходит через символическую ссылку: swapped.txt."_s},
        {u"now-a-folder"_s, u"На месте файла теперь каталог или ссылка: now-a-folder."_s},
    };
    for (const auto &[path, message] : refusals) {
        try {
            removeCreatedFile(root(), path);
            ADD_FAILURE() << path.toStdString();
        } catch (const ActionError &error) {
            EXPECT_EQ(error.message, message);
        }
    }
    EXPECT_EQ(readFile(target), "keep");
}

} // namespace
} // namespace velmorix::local
