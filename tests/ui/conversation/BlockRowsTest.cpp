#include "ui/conversation/BlockRows.h"

#include "chat/markdown/MarkdownParser.h"
#include "tests/ui/conversation/RowTesting.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using testing::describe;

// Every block of a reply as the message lays them out, its first block first in the message.
std::vector<ConversationRow> rowsOf(const QString &markdown)
{
    const std::vector<chat::MarkdownBlock> blocks = chat::MarkdownParser::parse(markdown);
    std::vector<ConversationRow> rows;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BlockRows::Place place{.messageKey = u"m"_s,
                                     .messageID = u"m"_s,
                                     .index = i,
                                     .gapAbove =
                                         i == 0 ? RowGaps::betweenMessages : RowGaps::betweenParts};
        for (ConversationRow &row : BlockRows::rows(blocks[i], place))
            rows.push_back(std::move(row));
    }
    return rows;
}

QString lines(int count, const QString &prefix = u"строка "_s)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(prefix + QString::number(i));
    return out.join(u'\n');
}

struct FlattenCase
{
    const char *name;
    const char *markdown;
    std::vector<std::string> rows;
};

TEST(BlockRowsTest, QuotesAndListsFlattenIntoTheContainersOfEachLeaf)
{
    const std::vector<FlattenCase> cases = {
        {"quote in a list in a quote",
         "> 1. один\n>    > цитата\n>    > ещё\n> 2. два",
         {"paragraph 24 q,li(1./17) 'один'", "paragraph 8 q^,li(/17)^,q 'цитата\nещё'",
          "paragraph 8 q^,li(2./17) 'два'"}},
        {"task list",
         "- [ ] купить\n- [x] готово",
         {"paragraph 24 li([ ]/14) 'купить'", "paragraph 8 li([x]/14) 'готово'"}},
        {"numbered from 7, the column sized by the last number",
         "7. a\n8. b\n9. c\n10. d",
         {"paragraph 24 li(7./26) 'a'", "paragraph 8 li(8./26) 'b'", "paragraph 8 li(9./26) 'c'",
          "paragraph 8 li(10./26) 'd'"}},
        {"a task in a numbered list shows its box instead of its number",
         "3. [x] сделано\n4. дальше",
         {"paragraph 24 li([x]/17) 'сделано'", "paragraph 8 li(4./17) 'дальше'"}},
        {"a nested list: the outer marker only on its item's first row",
         "- first\n  - inner\n- second",
         {"paragraph 24 li(*/14) 'first'", "paragraph 8 li(/14)^,li(*/14) 'inner'",
          "paragraph 8 li(*/14) 'second'"}},
        {"an item that opens with a list shows both markers",
         "- - deep\n  - next",
         {"paragraph 24 li(*/14),li(*/14) 'deep'", "paragraph 8 li(/14)^,li(*/14) 'next'"}},
        {"an empty item keeps its marker",
         "- a\n-\n- c",
         {"paragraph 24 li(*/14) 'a'", "paragraph 8 li(*/14)", "paragraph 8 li(*/14) 'c'"}},
        {"a quote's paragraphs share one bar",
         "> a\n>\n> b",
         {"paragraph 24 q 'a'", "paragraph 8 q^ 'b'"}},
        {"top-level blocks",
         "# Заголовок\n\nтекст\n\n---\n\n$$\nx^2\n$$",
         {"heading 24 'Заголовок'", "paragraph 14 'текст'", "rule 14", "math 14 'x^2'"}},
    };
    for (const FlattenCase &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(describe(rowsOf(QString::fromUtf8(test.markdown))), test.rows);
    }
}

TEST(BlockRowsTest, KeysNameTheKindAndThePathOfEachLeaf)
{
    const std::vector<ConversationRow> rows = rowsOf(u"> - a\n>   ```\n>   x\n>   ```\n\nb"_s);

    EXPECT_EQ(testing::keysOf(rows),
              (std::vector<std::string>{"m/paragraph:0.0.0.0", "m/code:0.0.0.1", "m/paragraph:1"}));
}

TEST(BlockRowsTest, LongCodeIsCutAtLineEndsIntoPiecesThatJoinBack)
{
    const QString code = lines(450);
    const std::vector<ConversationRow> rows = rowsOf(u"```python\n"_s + code + u"\n```"_s);

    ASSERT_EQ(rows.size(), 3u);
    QStringList pieces;
    for (const ConversationRow &row : rows) {
        EXPECT_EQ(row.kind, ConversationRow::Kind::Code);
        EXPECT_EQ(row.language, u"python"_s);
        pieces.append(row.text);
    }
    EXPECT_EQ(pieces.join(u'\n'), code);
    EXPECT_EQ(pieces.at(0), lines(200));
    EXPECT_EQ(pieces.at(2).count(u'\n') + 1, 50);
    EXPECT_EQ((std::vector<double>{rows[0].gapAbove, rows[1].gapAbove, rows[2].gapAbove}),
              (std::vector<double>{24, 0, 0}));
    EXPECT_EQ(
        (std::vector<bool>{rows[0].continuesAbove, rows[1].continuesAbove, rows[2].continuesAbove}),
        (std::vector<bool>{false, true, true}));
    EXPECT_EQ(
        (std::vector<bool>{rows[0].continuesBelow, rows[1].continuesBelow, rows[2].continuesBelow}),
        (std::vector<bool>{true, true, false}));
    EXPECT_EQ(rows[1].key, u"m/code:0+1"_s);
}

TEST(BlockRowsTest, PiecesEndAfterTheLineThatReachesTheSizeLimit)
{
    // 100 lines of 100 characters: the 82nd line brings the piece past 8 KB.
    QStringList wide;
    for (int i = 0; i < 100; ++i)
        wide.append(QString(100, QChar(u'a' + i % 26)));
    const std::vector<ConversationRow> rows = rowsOf(u"```\n"_s + wide.join(u'\n') + u"\n```"_s);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text.count(u'\n') + 1, 82);
    EXPECT_EQ(rows[0].text + u'\n' + rows[1].text, wide.join(u'\n'));
}

TEST(BlockRowsTest, ALineLongerThanAPieceStaysWhole)
{
    const QString line(20'000, u'x');
    const std::vector<ConversationRow> rows = rowsOf(u"```\na\n"_s + line + u"\nb\n```"_s);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, u"a\n"_s + line);
    EXPECT_EQ(rows[1].text, u"b"_s);
}

TEST(BlockRowsTest, LongParagraphsAndCodeInsideItemsAreCutToo)
{
    const std::vector<ConversationRow> paragraph = rowsOf(lines(300));
    ASSERT_EQ(paragraph.size(), 2u);
    EXPECT_EQ(paragraph[0].text + u'\n' + paragraph[1].text, lines(300));

    QString indented = lines(250);
    indented.replace(u'\n', u"\n  "_s);
    const std::vector<ConversationRow> item =
        rowsOf(u"- пункт\n  ```\n  "_s + indented + u"\n  ```"_s);
    ASSERT_EQ(item.size(), 3u);
    // The later piece goes on inside the item, with no marker of its own.
    EXPECT_EQ(describe(item[1]).rfind("code 8 li(/14)^ > '", 0), 0u) << describe(item[1]);
    EXPECT_EQ(describe(item[2]).rfind("code 0 li(/14)^ < '", 0), 0u) << describe(item[2]);
}

TEST(BlockRowsTest, LongTablesAreCutWithTheHeaderOnTheFirstPieceOnly)
{
    QString markdown = u"| a | b |\n|:--|--:|\n"_s;
    for (int i = 0; i < 450; ++i)
        markdown += u"| "_s + QString::number(i) + u" | x |\n"_s;
    const std::vector<ConversationRow> rows = rowsOf(markdown);

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].table->header, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_TRUE(rows[1].table->header.isEmpty());
    EXPECT_TRUE(rows[2].table->header.isEmpty());
    EXPECT_EQ(rows[2].table->alignments, rows[0].table->alignments);
    EXPECT_EQ(rows[0].table->rows.size(), 200u);
    EXPECT_EQ(rows[2].table->rows.size(), 50u);
    EXPECT_EQ(rows[2].table->rows.front().front(), u"400"_s);
    EXPECT_TRUE(rows[1].continuesAbove && rows[1].continuesBelow);
}

// The streaming rows keep a growing block's earlier pieces on this: text added at the end never
// moves a cut made before it.
TEST(BlockRowsTest, AGrowingTextKeepsItsEarlierCuts)
{
    std::mt19937 random(7);
    QString text;
    for (int i = 0; i < 3000; ++i) {
        const int length = std::uniform_int_distribution<int>(0, 120)(random);
        text += QString(length, u'y') + u'\n';
    }
    const std::vector<BlockRows::Piece> whole = BlockRows::cut(text);
    for (qsizetype end = 0; end < text.size(); end += 997) {
        const std::vector<BlockRows::Piece> prefix = BlockRows::cut(QStringView(text).left(end));
        for (std::size_t i = 0; i + 1 < prefix.size(); ++i)
            ASSERT_EQ(prefix[i], whole[i]) << "cut at " << end << ", piece " << i;
        // Continuing from a closed piece gives what a cut of the whole text gives after it.
        if (prefix.size() > 1) {
            const std::vector<BlockRows::Piece> rest = BlockRows::cut(text, prefix[0].end + 1);
            EXPECT_EQ(rest.front(), whole[1]);
        }
    }
}

} // namespace
} // namespace velmorix::ui
