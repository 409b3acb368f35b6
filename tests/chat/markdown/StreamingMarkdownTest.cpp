#include "chat/markdown/StreamingMarkdown.h"

#include "chat/markdown/MarkdownParser.h"
#include "tests/chat/markdown/MarkdownDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

struct Document
{
    const char *name;
    std::string text;
};

std::string repeated(const std::string &piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Replies of every shape the block grammar has, each with the places where later text changes
// what came before: closers, lazy lines, items that go on after a blank line, delimiter rows.
const std::vector<Document> &corpus()
{
    static const std::vector<Document> all = {
        {"prose", "Вот ответ.\nВторая строка абзаца.\n\nНовый абзац   \n  с отступом\n\n\n"
                  "Последний."},
        {"headings and rules",
         "# Заголовок\n## Второй ##\n####### не заголовок\n#x\n---\n***\n- - -\n___\ntext\n---"},
        {"backtick fence",
         "До кода:\n\n```python\ndef f():\n    return 1\n\n```\nПосле.\n\n```\n``\n` ``\n```"},
        {"tilde fence with longer closer", "~~~~ sh\nls\n```\n~~~\n~~~~~~  \nafter"},
        {"fence closers that almost close", "```\n`` \n``x\n ```x\n   ```\t\n```` `\n```"},
        {"indented fence", "  ```js\n    a\n  b\n c\n      ```   \nx"},
        {"unclosed fence", "Пример:\n\n```rust\nfn main() {\n    println!(\"hi\");\n}\n"},
        {"fence after a paragraph line", "Код:\n```\nx\n```\n\n- a\n  ```\n  in item\n  ```"},
        {"display math", "$$\nx^2\n$$\n\n\\[a+b\\]\n\n$$ e^{i\\pi} $$\n\n\\[\ny\n\\]\nend"},
        {"display math closed late", "$$ a\n\nb\n\n# c\n\n- d\n\ne $$\nf\n\n\\[ g\n\nh \\]"},
        {"display math never closed", "$$\n\nabc\n\n\\[ q\n\n- list\n- more\n\ntext $"},
        {"math inside a fence", "$$\n\n```\ncode $$\n```\n\nafter"},
        {"tables", "| a | b |\n|:--|--:|\n| 1 | 2 |\n| 3 |\n\nx | y\n--- | ---\nz\n\n"
                   "para | with pipe\n|---|---|\n\npara\n| h |\n|---|\n| r |\nnot a row"},
        {"paragraph then delimiter row", "one | two\nthree | four\n|---|---|\n| 5 | 6 |\n\n"
                                         "a|b\n-|-\n-"},
        {"nested lists", "1. один\n2. два\n   - вложенный\n   - ещё\n\n     продолжение\n3. три\n\n"
                         "- [ ] задача\n- [x] готово\n\n- a\n\n\n  b\n- c\n\n d\n\n"
                         "-     a\n  b\n* c\n+ d\n\n10) x\n11) y\n\n0. zero"},
        {"list items across blank lines", "- a\n\n  b\n\n  c\n\nd\n\n- e\n\n    f\n\n"
                                          "- g\n\n\n\n   h"},
        {"quotes", "> цитата\nленивая строка\n> > вложенная\n\n> a\n- b\n\n> ```\n> code\n\n"
                   ">\n> # h\n> 1. x\n> 2. y\n\n> q\n2. continuation"},
        {"lazy lines",
         "- item\nlazy\n  more\n\n> quote\nlazy\n- list\nlazy\n\npara\n2. not a list\n"
         "1. a list\nlazy"},
        {"task and empty items", "-\n- [ ]\n- [x] done\n-   \n  x\n\n1.\n2. \n\n-\nb"},
        {"block starts inside a paragraph", "text\n# h\ntext\n```\nx\n```\ntext\n> q\ntext\n- l\n"
                                            "text\n---\ntext\n$$\nm\n$$\ntext\n| a |\n|-|"},
        {"white space", "a \t\n\t\n\u00a0\nb\u2003\n  \n    c\n\t# not heading\n- \t\n"},
        {"lone carriage returns", "a\rb\r\n\r\nc\r\r\n```\nx\r\n```\r\n$$\ry\r\n$$\r\n"},
        {"digits and markers", "2024 год\n1\n12\n1.\n1.5 раза\n01. x\n0\n\n000000001. a\n"
                               "1234567890. b\n\n#\n##x\n####### \n- \n-x\n+"},
        {"hostile nesting", repeated(">", 40) + " deep\nlazy\n\n" + repeated("- ", 40) + "x\n\n" +
                                repeated("> 1. ", 20) + "y\n> z\n\n" + repeated("`", 50) + "\n" +
                                repeated("[", 30)},
    };
    return all;
}

std::string crlf(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Streams `text` in pieces that end at `cuts` (increasing, the last one the text's size) and
// checks after every piece: the blocks equal a whole parse of the text so far, settled blocks
// never change and their count never goes down, and the blocks the stream says it left alone
// are the ones it had before.
testing::AssertionResult streamsLikeWholeParse(const QString &text,
                                               const std::vector<qsizetype> &cuts)
{
    StreamingMarkdown stream;
    std::vector<MarkdownBlock> settled;
    std::vector<MarkdownBlock> previous;
    qsizetype at = 0;
    for (const qsizetype cut : cuts) {
        stream.append(QStringView(text).sliced(at, cut - at));
        at = cut;
        const QStringView prefix = QStringView(text).first(at);
        const auto failure = [&](const char *what) {
            return testing::AssertionFailure()
                   << what << " after " << at << " characters of:\n"
                   << prefix.toString().toStdString() << "\nstream: " << describe(stream.blocks())
                   << "\nwhole:  " << describe(MarkdownParser::parse(prefix)) << "\nsettled "
                   << stream.settledCount();
        };
        const std::vector<MarkdownBlock> &blocks = stream.blocks();
        if (blocks != MarkdownParser::parse(prefix))
            return failure("different blocks");
        if (stream.text() != prefix)
            return failure("different text");
        if (stream.settledCount() < settled.size() || stream.settledCount() > blocks.size())
            return failure("settled count out of order");
        if (!std::equal(settled.begin(), settled.end(), blocks.begin()))
            return failure("a settled block changed");
        settled.assign(blocks.begin(), blocks.begin() + std::ptrdiff_t(stream.settledCount()));
        const std::size_t unchanged = stream.unchangedCount();
        if (unchanged > std::min(blocks.size(), previous.size()) ||
            !std::equal(blocks.begin(), blocks.begin() + std::ptrdiff_t(unchanged),
                        previous.begin()))
            return failure("a block said to be unchanged changed");
        previous = blocks;
    }
    return testing::AssertionSuccess();
}

std::vector<qsizetype> everyCharacter(qsizetype size)
{
    std::vector<qsizetype> cuts;
    for (qsizetype i = 1; i <= size; ++i)
        cuts.push_back(i);
    return cuts;
}

std::vector<qsizetype> randomCuts(qsizetype size, unsigned seed, qsizetype longest)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<qsizetype> length(1, longest);
    std::vector<qsizetype> cuts;
    for (qsizetype at = 0; at < size;) {
        at = std::min(size, at + length(random));
        cuts.push_back(at);
    }
    return cuts;
}

TEST(StreamingMarkdownTest, EqualsTheWholeParseAtEveryPrefix)
{
    for (const Document &document : corpus()) {
        for (const std::string &text : {document.text, crlf(document.text)}) {
            const QString reply = QString::fromStdString(text);
            EXPECT_TRUE(streamsLikeWholeParse(reply, everyCharacter(reply.size())))
                << document.name;
        }
    }
}

TEST(StreamingMarkdownTest, EqualsTheWholeParseAtRandomCuts)
{
    // The whole corpus as one reply, and each document alone, cut at seeded random places.
    std::string all;
    for (const Document &document : corpus())
        all += document.text + "\n\n";
    for (unsigned seed = 1; seed <= 20; ++seed) {
        for (const std::string &text : {all, crlf(all)}) {
            const QString reply = QString::fromStdString(text);
            EXPECT_TRUE(streamsLikeWholeParse(reply, randomCuts(reply.size(), seed, 12)))
                << "seed " << seed;
        }
    }
}

// A block settles once the lines that make it, and the line that ends it, are whole; until then
// a later line may still change it.
TEST(StreamingMarkdownTest, SettlesABlockOnlyOnceNothingLaterCanChangeIt)
{
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"a", 0},
        {"a\n", 0},
        {"a\n\n", 1},
        {"a\n\nb", 1},
        {"a\r", 0},
        {"a\r\n\r\n", 1},
        {"text\n# h", 0},
        {"text\n# h\n", 2},
        {"# h", 0},
        {"# h\n", 1},
        {"---\n", 1},
        {"```\nx\n", 0},
        {"```\nx\n```", 0},
        {"```\nx\n```\n", 1},
        {"$$\nx\n$$", 0},
        {"$$\nx\n$$\n", 1},
        {"$$ x $$\n", 1},
        // Display math that nothing closes yet may still take in everything after it.
        {"$$ a\n\nb\n\nc\n\n", 0},
        {"> q\n", 0},
        {"> q\n\n", 1},
        {"> q\n# h\n", 2},
        // A list's last item goes on past blank lines when the next line is indented enough.
        {"- a\n\n", 0},
        {"- a\n\n  b", 0},
        {"- a\n\nb", 1},
        {"- a\n\n\r", 0},
        {"- a\n- b\n", 0},
        {"- a\n# h\n", 2},
        // A table takes rows while lines hold a pipe; a paragraph line with a pipe may still
        // head a table.
        {"| a |\n|---|\n| 1 |\n", 0},
        {"| a |\n|---|\n| 1 |\n\n", 1},
        {"| a |\n|---|\nx\n", 1},
        {"a\nb | c\n", 0},
        {"a\nb | c\nd\n", 0},
        {"a\nb | c\n\n", 1},
    };
    for (const auto &[text, settled] : cases) {
        StreamingMarkdown stream;
        stream.setText(QString::fromStdString(text));
        EXPECT_EQ(stream.settledCount(), settled) << text;
    }
}

// Blocks after display math that nothing closes yet are never counted as settled, yet stay
// untouched while text comes; a line that closes the math takes them in.
TEST(StreamingMarkdownTest, OpenDisplayMathHoldsBlocksProvisionally)
{
    StreamingMarkdown stream;
    stream.append(u"Итог:\n\n$$ a\n\nb\n\nc"_s);
    EXPECT_EQ(describe(stream.blocks()), "p 'Итог:', p '$$ a', p 'b', p 'c'");
    EXPECT_EQ(stream.settledCount(), 1u);
    stream.append(u"d\n\ne"_s);
    EXPECT_EQ(stream.settledCount(), 1u);
    EXPECT_EQ(stream.unchangedCount(), 3u);
    stream.append(u" $$"_s);
    EXPECT_EQ(describe(stream.blocks()), "p 'Итог:', math 'a\\n\\nb\\n\\ncd\\n\\ne'");
    EXPECT_EQ(stream.unchangedCount(), 1u);
    stream.append(u"\nf"_s);
    EXPECT_EQ(stream.settledCount(), 2u);
}

TEST(StreamingMarkdownTest, TextThatDoesNotExtendThePreviousStartsOver)
{
    StreamingMarkdown stream;
    EXPECT_TRUE(stream.setText(u"# Заголовок\n\nабзац"_s));
    EXPECT_TRUE(stream.setText(u"# Заголовок\n\nабзац длиннее"_s));
    EXPECT_EQ(stream.settledCount(), 1u);
    EXPECT_EQ(stream.unchangedCount(), 1u);
    EXPECT_FALSE(stream.setText(u"- другой ответ"_s));
    EXPECT_EQ(stream.blocks(), MarkdownParser::parse(u"- другой ответ"_s));
    EXPECT_EQ(stream.settledCount(), 0u);
    EXPECT_EQ(stream.unchangedCount(), 0u);
    stream.clear();
    EXPECT_TRUE(stream.blocks().empty());
    EXPECT_TRUE(stream.text().isEmpty());
}

} // namespace
} // namespace velmorix::chat
