#include "local/support/LocalStorage.h"

#include "local/support/LocalStorageError.h"
#include "tests/local/LocalTesting.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::modeOf;

LocalStorageError readFailure(const QString &path)
{
    try {
        (void)localStorage::readJSONFile(path);
    } catch (const LocalStorageError &error) {
        return error;
    }
    return LocalStorageError::unavailable(u"(nothing thrown)"_s, u""_s);
}

TEST(LocalStorageTest, TheStorageFolderLiesBesideTheSealedSecrets)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(localStorage::storageDirectory(), data + u"/Velmorix"_s);
}

TEST(LocalStorageTest, OnlyAMissingFileReadsAsNothing)
{
    QTemporaryDir dir;
    EXPECT_FALSE(localStorage::readJSONFile(dir.filePath(u"missing.json"_s)));

    // A folder where the file should be is no empty store: it stops the store's creation.
    const QString folder = dir.filePath(u"rules.json"_s);
    QDir().mkpath(folder);
    const LocalStorageError error = readFailure(folder);
    EXPECT_EQ(error.kind, LocalStorageError::Case::Unavailable);
    EXPECT_EQ(error.path, folder);
    EXPECT_FALSE(error.reason.isEmpty());
}

TEST(LocalStorageTest, BytesThatAreNoJsonAreCorruptedWithThePath)
{
    QTemporaryDir dir;
    for (const QByteArray &bytes : {QByteArray(), QByteArray("{"), QByteArray("[1,")}) {
        const QString path = dir.filePath(u"bad.json"_s);
        testing::writeFile(path, bytes);
        const LocalStorageError error = readFailure(path);
        EXPECT_EQ(error, LocalStorageError::corrupted(path));
        EXPECT_EQ(error.text(), u"Файл данных приложения повреждён: "_s + path + u'.');
    }
}

TEST(LocalStorageTest, WritesArePrivateFromTheStartAndCompact)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a/b/store.json"_s);
    localStorage::writeJSONFile(file, JSONValue::object({{u"z", 1.5}, {u"a", u"x/y"}}));
    EXPECT_EQ(testing::readFile(file), R"({"a":"x/y","z":1.5})");
    EXPECT_EQ(modeOf(dir.filePath(u"a"_s)), 0700);
    EXPECT_EQ(modeOf(dir.filePath(u"a/b"_s)), 0700);
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(QDir(dir.filePath(u"a/b"_s)).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"store.json"_s});

    const QString wide = dir.filePath(u"wide.json"_s);
    testing::writeFile(wide, "old");
    ::chmod(QFile::encodeName(wide).constData(), 0644);
    localStorage::writeJSONFile(wide, JSONValue(true));
    EXPECT_EQ(modeOf(wide), 0600);
    EXPECT_EQ(testing::readFile(wide), "true");
}

TEST(LocalStorageTest, AParentThatCannotBeMadeIsReportedWithItsOwnPath)
{
    QTemporaryDir dir;
    testing::writeFile(dir.filePath(u"blocker"_s), "a file");
    const QString parent = dir.filePath(u"blocker/inner"_s);
    try {
        localStorage::writeJSONFile(parent + u"/store.json"_s, JSONValue(true));
        ADD_FAILURE() << "the write passed";
    } catch (const LocalStorageError &error) {
        EXPECT_EQ(error.kind, LocalStorageError::Case::Unavailable);
        EXPECT_EQ(error.path, parent);
        EXPECT_EQ(error.text(), u"Не удалось записать данные приложения ("_s + parent + u"): "_s +
                                    error.reason + u'.');
    }
}

TEST(LocalStorageTest, ErrorsAreEqualOnlyWithEqualCaseAndStrings)
{
    EXPECT_EQ(LocalStorageError::corrupted(u"/a"_s), LocalStorageError::corrupted(u"/a"_s));
    EXPECT_NE(LocalStorageError::corrupted(u"/a"_s), LocalStorageError::corrupted(u"/b"_s));
    EXPECT_NE(LocalStorageError::unavailable(u"/a"_s, u"x"_s),
              LocalStorageError::unavailable(u"/a"_s, u"y"_s));
}

} // namespace
} // namespace velmorix::local
