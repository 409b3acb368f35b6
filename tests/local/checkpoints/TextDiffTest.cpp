#include "local/checkpoints/TextDiff.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Kind = DiffLine::Kind;

DiffLine context(const char16_t *text)
{
    return {Kind::Context, QString::fromUtf16(text)};
}
DiffLine added(const char16_t *text)
{
    return {Kind::Added, QString::fromUtf16(text)};
}
DiffLine removed(const char16_t *text)
{
    return {Kind::Removed, QString::fromUtf16(text)};
}

QStringList numbered(const QString &prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(prefix + QString::number(i));
    return lines;
}

QByteArray joined(const QStringList &lines)
{
    return (lines.join(u'\n') + u'\n').toUtf8();
}

TEST(TextDiffTest, TellsTextFromBinaryByTheFirst8192Bytes)
{
    const QByteArray two = "\xD0\xB6";          // ж
    const QByteArray three = "\xE2\x82\xAC";    // €
    const QByteArray four = "\xF0\x9F\x98\x80"; // 😀
    const auto cutAt8192 = [](const QByteArray &character) {
        // The character starts at byte 8191, so the sample ends inside it.
        QByteArray bytes(8191, 'a');
        bytes += character;
        bytes += QByteArray(10'000 - bytes.size(), 'b');
        return bytes;
    };
    QByteArray lateZero(9000, 'a');
    lateZero[8500] = '\0';
    QByteArray earlyZero(100, 'a');
    earlyZero[50] = '\0';
    QByteArray wholeCut(8191, 'a');
    wholeCut += '\xD0';

    const std::pair<QByteArray, bool> cases[] = {
        {QByteArray(), true},    {"plain\n", true},      {earlyZero, false},
        {lateZero, true},        {cutAt8192(two), true}, {cutAt8192(three), true},
        {cutAt8192(four), true}, {wholeCut, false},      {"\xFF\xFE text", false},
    };
    for (const auto &[bytes, text] : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(TextDiff::isText(bytes), text);
    }
    EXPECT_EQ(TextDiff::text(std::nullopt), QString());
    EXPECT_EQ(TextDiff::text(earlyZero), std::nullopt);
    // Text by its sample, yet the whole holds an invalid sequence past it.
    QByteArray brokenLater(8191, 'a');
    brokenLater += "\xC3(";
    EXPECT_EQ(TextDiff::text(brokenLater), QString(8191, u'a') + u"\uFFFD("_s);
}

TEST(TextDiffTest, SplitsAtLineFeedsKeepingEmptyLinesAndCarriageReturns)
{
    const std::tuple<QString, QStringList, bool> cases[] = {
        {u""_s, {}, true},
        {u"x\n"_s, {u"x"_s}, true},
        {u"x"_s, {u"x"_s}, false},
        {u"\n"_s, {u""_s}, true},
        {u"a\n\nb\r\n"_s, {u"a"_s, u""_s, u"b\r"_s}, true},
    };
    for (const auto &[text, lines, endsWithLineFeed] : cases) {
        const TextDiff::Lines split = TextDiff::splitLines(text);
        EXPECT_EQ(split.lines, lines) << text.toStdString();
        EXPECT_EQ(split.endsWithLineFeed, endsWithLineFeed) << text.toStdString();
    }
}

TEST(TextDiffTest, LineDiffGroupsEachChangeRemovedFirstAndComparesCanonically)
{
    const std::tuple<QStringList, QStringList, std::vector<DiffLine>> cases[] = {
        {{u"a"_s, u"b"_s, u"c"_s},
         {u"a"_s, u"x"_s, u"c"_s},
         {context(u"a"), removed(u"b"), added(u"x"), context(u"c")}},
        {{u"a"_s, u"b"_s, u"c"_s, u"d"_s},
         {u"b"_s, u"c"_s, u"d"_s, u"e"_s},
         {removed(u"a"), context(u"b"), context(u"c"), context(u"d"), added(u"e")}},
        // A precomposed é equals e with the combining accent; context keeps the old text.
        {{u"caf\u00E9"_s, u"x"_s},
         {u"cafe\u0301"_s, u"y"_s},
         {context(u"caf\u00E9"), removed(u"x"), added(u"y")}},
        {{u"a"_s, u"b"_s, u"a"_s, u"c"_s},
         {u"b"_s, u"a"_s, u"c"_s, u"a"_s},
         {removed(u"a"), context(u"b"), context(u"a"), context(u"c"), added(u"a")}},
        {{}, {u"n"_s}, {added(u"n")}},
    };
    for (const auto &[oldLines, newLines, expected] : cases)
        EXPECT_EQ(TextDiff::lineDiff(oldLines, newLines), expected)
            << oldLines.join(u',').toStdString();
}

TEST(TextDiffTest, OverTheBudgetEverythingIsRemovedThenAdded)
{
    // 6,000 by 6,000 middle lines pass the product budget.
    const std::vector<DiffLine> disjoint =
        TextDiff::lineDiff(numbered(u"old "_s, 6000), numbered(u"new "_s, 6000));
    ASSERT_EQ(disjoint.size(), 12'000u);
    EXPECT_EQ(disjoint[5999], (DiffLine{Kind::Removed, u"old 6000"_s}));
    EXPECT_EQ(disjoint[6000], (DiffLine{Kind::Added, u"new 1"_s}));

    // One line against 200,000 passes the product budget, but the search would visit about
    // 2 * 10^10 diagonals: the visits count against the same budget, so it gives up instead.
    QStringList many = numbered(u"line "_s, 200'000);
    many[100'000] = u"needle"_s;
    const std::vector<DiffLine> lopsided = TextDiff::lineDiff({u"needle"_s}, many);
    ASSERT_EQ(lopsided.size(), 200'001u);
    EXPECT_EQ(lopsided.front(), (DiffLine{Kind::Removed, u"needle"_s}));
    EXPECT_EQ(lopsided.back(), (DiffLine{Kind::Added, u"line 200000"_s}));
}

TEST(TextDiffTest, UnifiedDiffGoldenCases)
{
    const QStringList twenty = numbered(u"line "_s, 20);
    const auto replaced = [&](std::initializer_list<int> positions) {
        QStringList lines = twenty;
        for (int position : positions)
            lines[position - 1] = u"changed "_s + QString::number(position);
        return joined(lines);
    };
    QByteArray image("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QByteArray otherImage = image;
    otherImage[15] = 'X';

    struct Case
    {
        const char *name;
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
        QString expected;
    };
    const Case cases[] = {
        {"new file", std::nullopt, "x\n",
         u"diff --git a/d/f.txt b/d/f.txt\nnew file mode 100644\n--- /dev/null\n+++ b/d/f.txt\n"
         "@@ -0,0 +1,1 @@\n+x\n"_s},
        {"deleted file", "one\ntwo\n", std::nullopt,
         u"diff --git a/d/f.txt b/d/f.txt\ndeleted file mode 100644\n--- a/d/f.txt\n+++ /dev/null\n"
         "@@ -1,2 +0,0 @@\n-one\n-two\n"_s},
        {"first of twenty", joined(twenty), replaced({1}),
         u"diff --git a/d/f.txt b/d/f.txt\n--- a/d/f.txt\n+++ b/d/f.txt\n"
         "@@ -1,4 +1,4 @@\n-line 1\n+changed 1\n line 2\n line 3\n line 4\n"_s},
        {"six lines apart join", joined(twenty), replaced({2, 9}),
         u"diff --git a/d/f.txt b/d/f.txt\n--- a/d/f.txt\n+++ b/d/f.txt\n"
         "@@ -1,12 +1,12 @@\n line 1\n-line 2\n+changed 2\n line 3\n line 4\n line 5\n line 6\n"
         " line 7\n line 8\n-line 9\n+changed 9\n line 10\n line 11\n line 12\n"_s},
        {"seven lines apart split", joined(twenty), replaced({2, 10}),
         u"diff --git a/d/f.txt b/d/f.txt\n--- a/d/f.txt\n+++ b/d/f.txt\n"
         "@@ -1,5 +1,5 @@\n line 1\n-line 2\n+changed 2\n line 3\n line 4\n line 5\n"
         "@@ -7,7 +7,7 @@\n line 7\n line 8\n line 9\n-line 10\n+changed 10\n line 11\n line 12\n"
         " line 13\n"_s},
        {"only the final line feed", "a\nb", "a\nb\n",
         u"diff --git a/d/f.txt b/d/f.txt\n--- a/d/f.txt\n+++ b/d/f.txt\n"
         "@@ -2 +2 @@\n-b\n\\ No newline at end of file\n+b\n"_s},
        {"old without final line feed loses its last line", "a\nb", "a\n",
         u"diff --git a/d/f.txt b/d/f.txt\n--- a/d/f.txt\n+++ b/d/f.txt\n"
         "@@ -1,2 +1,1 @@\n a\n-b\n\\ No newline at end of file\n"_s},
        {"new without final line feed", "a\n", "a\nb",
         u"diff --git a/d/f.txt b/d/f.txt\n--- a/d/f.txt\n+++ b/d/f.txt\n"
         "@@ -1,1 +1,2 @@\n a\n+b\n\\ No newline at end of file\n"_s},
        {"both without final line feed, unchanged last line", "x\nend", "y\nend",
         u"diff --git a/d/f.txt b/d/f.txt\n--- a/d/f.txt\n+++ b/d/f.txt\n"
         "@@ -1,2 +1,2 @@\n-x\n+y\n end\n\\ No newline at end of file\n"_s},
        // Old b has its line feed and new b does not: as context it would carry the marker for
        // both, and patch would make the old b lose its line feed while c follows it.
        {"new ends early without final line feed", "a\nb\nc\n", "a\nb",
         u"diff --git a/d/f.txt b/d/f.txt\n--- a/d/f.txt\n+++ b/d/f.txt\n"
         "@@ -1,3 +1,2 @@\n a\n-b\n-c\n+b\n\\ No newline at end of file\n"_s},
        {"binary replaced", image, otherImage,
         u"diff --git a/d/f.txt b/d/f.txt\nBinary files a/d/f.txt and b/d/f.txt differ\n"_s},
        {"binary deleted", image, std::nullopt,
         u"diff --git a/d/f.txt b/d/f.txt\ndeleted file mode 100644\n"
         "Binary files a/d/f.txt and /dev/null differ\n"_s},
        {"equal", "same\n", "same\n", QString()},
        {"both absent", std::nullopt, std::nullopt, QString()},
    };
    for (const Case &item : cases)
        EXPECT_EQ(TextDiff::unifiedDiff(u"d/f.txt"_s, item.before, item.after), item.expected)
            << item.name;
}

// Whatever two texts are, `patch` applied to the old one with our diff gives the new one.
TEST(TextDiffTest, PatchTurnsTheOldTextIntoTheNewWithTheUnifiedDiff)
{
    QRandomGenerator random(20261217);
    const QStringList words = {u"alpha"_s, u"beta"_s, u"gamma"_s, u""_s, u"  indented"_s, u"ж"_s};
    const auto randomText = [&]() -> std::optional<QByteArray> {
        if (random.bounded(10) == 0)
            return std::nullopt;
        QStringList lines;
        const int count = random.bounded(30);
        for (int i = 0; i < count; ++i)
            lines.append(words[random.bounded(words.size())]);
        QByteArray text = lines.join(u'\n').toUtf8();
        if (!lines.isEmpty() && random.bounded(4) != 0)
            text += '\n';
        return text;
    };
    int applied = 0;
    for (int round = 0; round < 150; ++round) {
        const std::optional<QByteArray> before = randomText();
        std::optional<QByteArray> after = randomText();
        // A present empty file and a missing one read alike to patch.
        if ((before && before->isEmpty()) || (after && after->isEmpty()))
            continue;
        const QString diff = TextDiff::unifiedDiff(u"dir/file.txt"_s, before, after);
        if (diff.isEmpty())
            continue;
        QTemporaryDir work;
        QDir().mkpath(work.path() + u"/dir"_s);
        const QString file = work.path() + u"/dir/file.txt"_s;
        if (before) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(*before);
        }
        QFile patchFile(work.path() + u"/change.diff"_s);
        ASSERT_TRUE(patchFile.open(QIODevice::WriteOnly));
        patchFile.write(diff.toUtf8());
        patchFile.close();
        QProcess patch;
        patch.setWorkingDirectory(work.path());
        patch.start(u"patch"_s, {u"-p1"_s, u"-s"_s, u"-E"_s, u"--no-backup-if-mismatch"_s, u"-i"_s,
                                 u"change.diff"_s});
        ASSERT_TRUE(patch.waitForFinished(10'000));
        ASSERT_EQ(patch.exitCode(), 0)
            << diff.toStdString() << patch.readAllStandardError().toStdString()
            << patch.readAllStandardOutput().toStdString();
        QFile result(file);
        if (!after) {
            EXPECT_FALSE(result.exists()) << diff.toStdString();
        } else {
            ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << diff.toStdString();
            EXPECT_EQ(result.readAll(), *after) << diff.toStdString();
        }
        ++applied;
    }
    EXPECT_GT(applied, 100);
}

} // namespace
} // namespace velmorix::local
