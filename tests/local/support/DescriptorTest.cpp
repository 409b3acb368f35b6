#include "local/support/Descriptor.h"

#include "local/support/PosixError.h"
#include "tests/local/LocalTesting.h"

#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

Descriptor openFolder(const QString &path)
{
    return Descriptor(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool isOpenNumber(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(DescriptorTest, ListsNamesWithoutDotEntriesAndKeepsItsPosition)
{
    QTemporaryDir dir;
    const Descriptor folder = openFolder(dir.path());
    EXPECT_TRUE(folder.entries().isEmpty());
    testing::writeFile(dir.filePath(u"a"_s), "1");
    QDir(dir.path()).mkdir(u"b"_s);
    QStringList names = folder.entries();
    names.sort();
    EXPECT_EQ(names, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(folder.entries().size(), 2);
}

TEST(DescriptorTest, LstatDescribesALinkItselfAndAMissingNameAsNothing)
{
    QTemporaryDir dir;
    testing::makeLink(u"/etc"_s, dir.filePath(u"link"_s));
    const Descriptor folder = openFolder(dir.path());
    const auto link = folder.lstatAt(u"link"_s);
    ASSERT_TRUE(link);
    EXPECT_TRUE(S_ISLNK(link->st_mode));
    EXPECT_FALSE(folder.lstatAt(u"missing"_s));
}

TEST(DescriptorTest, OpeningBelowNeverFollowsALink)
{
    QTemporaryDir dir;
    testing::makeLink(u"/etc"_s, dir.filePath(u"link"_s));
    const Descriptor folder = openFolder(dir.path());
    try {
        (void)folder.openDirectoryAt(u"link"_s);
        ADD_FAILURE() << "a link was followed";
    } catch (const PosixError &error) {
        EXPECT_TRUE(error.code == ELOOP || error.code == ENOTDIR) << error.code;
    }
}

TEST(DescriptorTest, ReadsUpToTheLimitAndRefusesMore)
{
    QTemporaryDir dir;
    testing::writeFile(dir.filePath(u"ten"_s), "0123456789");
    testing::writeFile(dir.filePath(u"eleven"_s), "0123456789a");
    testing::writeFile(dir.filePath(u"empty"_s), "");
    const Descriptor folder = openFolder(dir.path());

    const Descriptor ten = folder.openAt(u"ten"_s, O_RDONLY);
    EXPECT_EQ(ten.readHead(4), "0123");
    EXPECT_EQ(ten.readHead(40), "0123456789");
    EXPECT_EQ(ten.readToEnd(10), "0123456789");
    EXPECT_TRUE(folder.openAt(u"empty"_s, O_RDONLY).readHead(8).isEmpty());
    try {
        (void)folder.openAt(u"eleven"_s, O_RDONLY).readToEnd(10);
        ADD_FAILURE() << "an 11-byte file passed a 10-byte limit";
    } catch (const PosixError &error) {
        EXPECT_EQ(error.code, EFBIG);
    }
}

TEST(DescriptorTest, ClosesExactlyOnceWhenItsLastOwnerGoes)
{
    QTemporaryDir dir;
    int number = -1;
    {
        Descriptor first = openFolder(dir.path());
        number = first.raw();
        Descriptor second = std::move(first);
        EXPECT_FALSE(first.isOpen());
        EXPECT_TRUE(isOpenNumber(number));
    }
    EXPECT_FALSE(isOpenNumber(number));
}

} // namespace
} // namespace velmorix::local
