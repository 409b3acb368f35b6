#include "chat/markdown/MarkdownParser.h"

#include "tests/chat/markdown/MarkdownDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

std::vector<MarkdownBlock> parse(const std::string &text)
{
    return MarkdownParser::parse(QString::fromStdString(text));
}

int nesting(const std::vector<MarkdownBlock> &blocks)
{
    int deepest = 0;
    for (const MarkdownBlock &block : blocks) {
        if (const auto *quote = block.as<MarkdownBlock::Quote>())
            deepest = std::max(deepest, 1 + nesting(quote->blocks));
        if (const auto *list = block.as<MarkdownList>()) {
            for (const MarkdownList::Item &item : list->items)
                deepest = std::max(deepest, 1 + nesting(item.blocks));
        }
    }
    return deepest;
}

struct Case
{
    std::string input;
    std::string expected;
};

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        // Empty and blank texts.
        {"", ""},
        {"\n\n  \n\t\n\u3000", ""},
        {"a\n\n\nb", "p 'a', p 'b'"},
        {"  a  \n\tb", "p 'a\\nb'"},
        // Fenced code.
        {"```swift\nlet a = 1\n```", "code:swift 'let a = 1'"},
        {"```python extra words\nx\n```\nafter", "code:python 'x', p 'after'"},
        {"```\n```", "code ''"},
        {"```", "code '' open"},
        {"```\na\n", "code 'a\\n' open"},
        {"~~~\na\n```", "code 'a\\n```' open"},
        {"````\na\n```\n````", "code 'a\\n```'"},
        {"```\na\n      ```   ", "code 'a'"},
        {"```\na\n``` x", "code 'a\\n``` x' open"},
        {"```a`b\nx", "p '```a`b\\nx'"},
        {"~~~a`b\nx\n~~~", "code:a`b 'x'"},
        {" ```\n  x\ny\n```", "code ' x\\ny'"},
        {"    ```\nx", "p '```\\nx'"},
        {"``\nx", "p '``\\nx'"},
        {"text\n```\ncode\n```", "p 'text', code 'code'"},
        // Display math.
        {"$$\nx^2\n$$", "math 'x^2'"},
        {"$$$$", "math ''"},
        {"$$ a + b $$", "math 'a + b'"},
        {"\\[a+b\\]", "math 'a+b'"},
        {"$$\na\nb", "p '$$\\na\\nb'"},
        {"$$\na\nb $$\nafter", "math 'a\\nb', p 'after'"},
        {"$$ first\n  mid  \nlast$$", "math 'first\\n  mid  \\nlast'"},
        {"\\[\nx\n\\]", "math 'x'"},
        {"\\[\nx\n$$", "p '\\[\\nx\\n$$'"},
        {"$$", "p '$$'"},
        {"$$\n---", "p '$$', rule"},
        {"a\n$$\nx\n$$", "p 'a\\n$$\\nx\\n$$'"},
        {"$$ a\n\n$$ b\n\nc", "p '$$ a', p '$$ b', p 'c'"},
        {"$$ a\n\n\\[\nx\n\\]", "p '$$ a', math 'x'"},
        {"$$ a\n\n$$ b\n\nc $$", "math 'a\\n\\n$$ b\\n\\nc'"},
        // Headings.
        {"# Title", "h1 'Title'"},
        {"######", "h6 ''"},
        {"#", "h1 ''"},
        {"####### word", "p '####### word'"},
        {"# ###", "h1 '###'"},
        {"## Title ##", "h2 'Title'"},
        {"# C#", "h1 'C#'"},
        {"# a ## ##", "h1 'a ##'"},
        {"#\tx", "p '#\\tx'"},
        {"#x", "p '#x'"},
        {"   ### x", "h3 'x'"},
        {"    # x", "p '# x'"},
        {"para\n# h\nmore", "p 'para', h1 'h', p 'more'"},
        // Thematic breaks; no setext headings.
        {"---", "rule"},
        {"- - -", "rule"},
        {"* * *", "rule"},
        {"___", "rule"},
        {"--", "p '--'"},
        {"-\t-\t-", "p '-\\t-\\t-'"},
        {"    ---", "p '---'"},
        {"a\n---", "p 'a', rule"},
        {"a\n===", "p 'a\\n==='"},
        {"    code", "p 'code'"},
        // Block quotes.
        {"> a\nb", "quote[p 'a\\nb']"},
        {"> a\n\nb", "quote[p 'a'], p 'b'"},
        {">a\n>  b", "quote[p 'a\\nb']"},
        {"> > a", "quote[quote[p 'a']]"},
        {"> a\n# h", "quote[p 'a'], h1 'h'"},
        {"> a\n- b", "quote[p 'a'], ul[item(p 'b')]"},
        {"> a\n2. b", "quote[p 'a\\n2. b']"},
        {"> ```\n> x", "quote[code 'x' open]"},
        {"    > a", "p '> a'"},
        {">", "quote[]"},
        // Lists.
        {"1. a\n2. b", "ol1[item(p 'a'); item(p 'b')]"},
        {"3. a\n7. b", "ol3[item(p 'a'); item(p 'b')]"},
        {"01. a", "ol1[item(p 'a')]"},
        {"123456789) a", "ol123456789[item(p 'a')]"},
        {"1234567890. a", "p '1234567890. a'"},
        {"- a\n\n- b", "ul[item(p 'a')], ul[item(p 'b')]"},
        {"- a\n  - b", "ul[item(p 'a', ul[item(p 'b')])]"},
        {"- a\n- b\n  c", "ul[item(p 'a'); item(p 'b\\nc')]"},
        {"- a\n* b", "ul[item(p 'a')], ul[item(p 'b')]"},
        {"1. a\n1) b", "ol1[item(p 'a')], ol1[item(p 'b')]"},
        {"- a\n1. b", "ul[item(p 'a')], ol1[item(p 'b')]"},
        {"- [ ] open task", "ul[todo(p 'open task')]"},
        {"- [x] done\n- [X] also", "ul[done(p 'done'); done(p 'also')]"},
        {"- [x]", "ul[item(p '[x]')]"},
        {"- [y] no", "ul[item(p '[y] no')]"},
        {"-a", "p '-a'"},
        {"1.a", "p '1.a'"},
        {"-", "ul[item()]"},
        {"-\nb", "ul[item()], p 'b'"},
        {"-   a\n    b", "ul[item(p 'a\\nb')]"},
        {"-      a\n  b", "ul[item(p 'a\\nb')]"},
        {"-     a\n  - b", "ul[item(p 'a', ul[item(p 'b')])]"},
        {"- a\nb", "ul[item(p 'a\\nb')]"},
        {"- a\n\n  b", "ul[item(p 'a', p 'b')]"},
        {"- a\n\n\n  b\n- c", "ul[item(p 'a', p 'b'); item(p 'c')]"},
        {"- a\n\n b", "ul[item(p 'a')], p 'b'"},
        {"- a\n\n", "ul[item(p 'a')]"},
        {"- a\n  ```\n  x\n  ```", "ul[item(p 'a', code 'x')]"},
        {"- > q\n  more", "ul[item(quote[p 'q\\nmore'])]"},
        {"- a\n  # h", "ul[item(p 'a', h1 'h')]"},
        {"    - a", "ul[item(p 'a')]"},
        {"a\n    - b", "p 'a', ul[item(p 'b')]"},
        {"a\n    b", "p 'a\\nb'"},
        {"a\n2. b", "p 'a\\n2. b'"},
        {"a\n1. b", "p 'a', ol1[item(p 'b')]"},
        {"a\n-", "p 'a\\n-'"},
        {"a\n- b", "p 'a', ul[item(p 'b')]"},
        {"- a\n - b\n  - c", "ul[item(p 'a'); item(p 'b')], ul[item(p 'c')]"},
        // Tables.
        {"| a | b |\n|:--|--:|\n| 1 |\n| 1 | 2 | 3 |\n| x | y |",
         "table['a' 'b' / < > / '1' '' / '1' '2' / 'x' 'y']"},
        {"a | b\n:-: | ---\nc | d\n\ne", "table['a' 'b' / ^ < / 'c' 'd'], p 'e'"},
        {"| a | b |\n|---|---|---|", "p '| a | b |\\n|---|---|---|'"},
        {"| a |\n| x |", "p '| a |\\n| x |'"},
        {"| a |\n|:|", "p '| a |\\n|:|'"},
        {"| a |\n| - - |", "p '| a |\\n| - - |'"},
        {"| a \\| b | `x|y` |\n|---|---|", "table['a | b' '`x|y`' / < <]"},
        {"| a\\*b\\ |\n|-|", "table['a\\*b\\' / <]"},
        {"|\n|-", "table['' / <]"},
        {"| a |\n|---|\n| 1 |\nb", "table['a' / < / '1'], p 'b'"},
        {"| a |\n|---|\n| 1 |\n\n| 2 |", "table['a' / < / '1'], p '| 2 |'"},
        {"para\n| a | b |\n|---|---|", "p 'para', table['a' 'b' / < <]"},
        {"| a |", "p '| a |'"},
        {"|\\|\n|-", "table['|' / <]"},
    };
    return all;
}

TEST(MarkdownParserTest, EdgeCases)
{
    for (const Case &c : cases()) {
        EXPECT_EQ(describe(parse(c.input)), c.expected) << "input: " << c.input;
    }
}

// A heading's run of "#" is one to six long: at six the line is a heading, from seven on, however
// long the run, it is paragraph text.
TEST(MarkdownParserTest, HeadingRunsAtAndPastTheirLongestLength)
{
    for (const std::size_t run :
         {std::size_t(1), std::size_t(6), std::size_t(7), std::size_t(100'000)}) {
        const std::string line = std::string(run, '#') + " x";
        const std::string expected =
            run <= 6 ? "h" + std::to_string(run) + " 'x'" : "p '" + line + "'";
        EXPECT_EQ(describe(parse(line)), expected) << "run of " << run;
        EXPECT_EQ(describe(parse("para\n" + line)),
                  run <= 6 ? "p 'para', " + expected : "p 'para\\n" + line + "'")
            << "run of " << run << " after a paragraph";
    }
}

TEST(MarkdownParserTest, CarriageReturnLineFeedGivesTheSameBlocksAsLineFeed)
{
    for (const Case &c : cases()) {
        QString crlf = QString::fromStdString(c.input);
        crlf.replace(u"\n"_s, u"\r\n"_s);
        EXPECT_EQ(MarkdownParser::parse(crlf), parse(c.input)) << "input: " << c.input;
    }
}

TEST(MarkdownParserTest, LoneCarriageReturnStaysInItsLine)
{
    EXPECT_EQ(describe(parse("a\rb\r\n\r\nc\r")), "p 'a\\rb', p 'c\\r'");
    EXPECT_EQ(describe(parse("```\nx\r\r\n```")), "code 'x\\r'");
}

TEST(MarkdownParserTest, BlocksCarryTheirFields)
{
    const std::vector<MarkdownBlock> expected = {
        MarkdownBlock::Heading{2, u"Итоги"_s},
        MarkdownList{std::nullopt,
                     {{false, {MarkdownBlock::Paragraph{u"купить хлеб"_s}}},
                      {std::nullopt,
                       {MarkdownBlock::Paragraph{u"a"_s},
                        MarkdownList{1, {{std::nullopt, {MarkdownBlock::Paragraph{u"b"_s}}}}}}}}},
        MarkdownBlock::Quote{{MarkdownBlock::Code{u"sh"_s, u"ls"_s, true}}},
        MarkdownTable{{u"x"_s}, {MarkdownTable::Alignment::Center}, {{u"1"_s}}},
        MarkdownBlock::Math{u"e^{i\\pi}"_s},
        MarkdownBlock::Rule{},
    };
    const QString text = u"## Итоги\n"
                         u"- [ ] купить хлеб\n"
                         u"- a\n"
                         u"  1) b\n"
                         u"\n"
                         u"> ```sh\n"
                         u"> ls\n"
                         u"> ```\n"
                         u"\n"
                         u"| x |\n"
                         u"|:-:|\n"
                         u"| 1 |\n"
                         u"$$e^{i\\pi}$$\n"
                         u"***"_s;
    EXPECT_EQ(MarkdownParser::parse(text), expected);
}

TEST(MarkdownParserTest, UnicodeSpaceSeparatorsAreTrimmedButNotIndentation)
{
    // A no-break space is white space for trimming and blankness, never indentation.
    EXPECT_EQ(describe(parse("\u00a0a\u2003\n\u00a0\nb")), "p 'a', p 'b'");
    EXPECT_EQ(describe(parse("\u00a0# x")), "p '# x'");
    // Line and paragraph separators are not space separators.
    EXPECT_EQ(MarkdownParser::parse(u"\u2028"_s),
              (std::vector<MarkdownBlock>{MarkdownBlock::Paragraph{u"\u2028"_s}}));
}

// A reply streams in character by character: until the closing fence arrives the code block is
// open and holds every line so far; afterwards the same block is closed.
TEST(MarkdownParserTest, UnclosedFenceReportsItselfUntilTheClosingFenceArrives)
{
    const QString reply = u"Пример:\n\n```python\nprint(1)\n\nx = 2\n```\nГотово."_s;
    const qsizetype opening = reply.indexOf(u"```"_s);
    const qsizetype closing = reply.lastIndexOf(u"```"_s);
    for (qsizetype length = opening + 9; length <= reply.size(); ++length) {
        const QString partial = reply.first(length);
        const std::vector<MarkdownBlock> blocks = MarkdownParser::parse(partial);
        ASSERT_GE(blocks.size(), 2u) << partial.toStdString();
        const auto *code = blocks[1].as<MarkdownBlock::Code>();
        ASSERT_NE(code, nullptr) << partial.toStdString();
        EXPECT_EQ(code->language, u"python"_s);
        if (length < closing + 3) {
            EXPECT_FALSE(code->closed) << partial.toStdString();
            const qsizetype body = partial.indexOf(u'\n', opening);
            EXPECT_EQ(code->text, body < 0 ? QString() : partial.sliced(body + 1));
        } else {
            EXPECT_TRUE(code->closed) << partial.toStdString();
            EXPECT_EQ(code->text, u"print(1)\n\nx = 2"_s);
        }
    }
}

TEST(MarkdownParserTest, NestingStopsAtTheLimitAndKeepsTheRestAsText)
{
    const int limit = MarkdownParser::maximumNesting;

    const std::string markers(10'000, '>');
    const std::vector<MarkdownBlock> quotes = parse(markers + " deep\nlazy");
    EXPECT_EQ(nesting(quotes), limit);
    const std::vector<MarkdownBlock> *inner = &quotes;
    for (int depth = 0; depth < limit; ++depth) {
        ASSERT_EQ(inner->size(), 1u);
        inner = &inner->front().as<MarkdownBlock::Quote>()->blocks;
    }
    EXPECT_EQ(describe(*inner), "p '" + std::string(10'000 - limit, '>') + " deep\\nlazy'");

    std::string bullets;
    for (int i = 0; i < 5'000; ++i)
        bullets += "- ";
    EXPECT_EQ(nesting(parse(bullets + "x")), limit);

    std::string indented;
    for (int i = 0; i < 40; ++i)
        indented += std::string(std::size_t(2 * i), ' ') + "- " + std::to_string(i) + "\n";
    EXPECT_EQ(nesting(parse(indented)), limit);

    std::string mixed;
    for (int i = 0; i < 3'000; ++i)
        mixed += "> 1. ";
    EXPECT_EQ(nesting(parse(mixed + "x\n> y")), limit);
}

// Thousands of lazy lines under many quote markers would pass through every level; nesting
// stops early instead, and every marker and line stays in the text.
TEST(MarkdownParserTest, LazyLinesUnderDeepMarkersStopNestingEarlyButKeepTheirText)
{
    std::string text = std::string(20, '>') + " a";
    std::string lazy;
    for (int i = 0; i < 3'000; ++i)
        lazy += "\nx";
    const std::vector<MarkdownBlock> blocks = parse(text + lazy + "\n");
    const int depth = nesting(blocks);
    EXPECT_GT(depth, 1);
    EXPECT_LT(depth, 20);
    const std::vector<MarkdownBlock> *inner = &blocks;
    for (int level = 0; level < depth; ++level) {
        ASSERT_EQ(inner->size(), 1u);
        inner = &inner->front().as<MarkdownBlock::Quote>()->blocks;
    }
    ASSERT_EQ(inner->size(), 1u);
    const auto *paragraph = inner->front().as<MarkdownBlock::Paragraph>();
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->text.toStdString(),
              std::string(std::size_t(20 - depth), '>') + " a" + lazy);

    // A long reply nested a few levels deep keeps all of its structure.
    std::string reply = "> - item\n>   > quoted\n";
    for (int i = 0; i < 3'000; ++i)
        reply += ">   > more text\n";
    EXPECT_EQ(nesting(parse(reply)), 3);
}

// A top-level block's budget is its own: text after it, however long, leaves the block as it
// was, so a streaming reply's settled blocks stay settled.
TEST(MarkdownParserTest, TextAfterABlockLeavesItsNestingAsItWas)
{
    std::string hostile = std::string(20, '>') + " a";
    for (int i = 0; i < 3'000; ++i)
        hostile += "\nx";
    const std::vector<MarkdownBlock> alone = parse(hostile);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_LT(nesting(alone), 20);

    std::string longer = hostile + "\n\n";
    for (int i = 0; i < 20'000; ++i)
        longer += "y\n\n";
    EXPECT_EQ(parse(longer).front(), alone.front());
}

// Lines that begin so that nothing added to them can make them anything but paragraph text, and
// lines that may still start a block (or, after a line with a pipe, head a table).
TEST(MarkdownParserTest, LinesThatStayParagraphTextWhateverFollowsOnThem)
{
    struct Prefix
    {
        std::string text;
        bool first;
        bool continuation;
    };
    const std::vector<Prefix> prefixes = {
        {"Привет", true, true},     {"  отступ", true, true}, {"\tx", true, true},
        {"**жирный**", true, true}, {"#x", true, true},       {"####### x", true, true},
        {"2024 год", true, true},   {"1.5 раза", true, true}, {"2. пункт", false, true},
        {"-x", true, true},         {"|x", true, true},       {"$$", false, true},
        {"\\[", false, true},       {"|---|", true, false},   {":-", true, false},
        {"", false, false},         {"  ", false, false},     {"#", false, false},
        {"# x", false, false},      {"``", false, false},     {"~~~ x", false, false},
        {"- -", false, false},      {"-", false, false},      {"* x", false, false},
        {"+", false, false},        {"> q", false, false},    {"1", false, false},
        {"01", false, false},       {"1.", false, false},     {"1) x", false, false},
        {"12", false, true},
    };
    const std::vector<std::string> extensions = {"",      " ",      "x",   " # h", "---", "|",
                                                 "|---",  " | - |", "```", "$$",   "\t",  ":-",
                                                 " 1. z", "> q",    "\\]", "~~~"};
    for (const Prefix &prefix : prefixes) {
        const QString text = QString::fromStdString(prefix.text);
        EXPECT_EQ(MarkdownParser::staysParagraphText(text, true), prefix.first) << prefix.text;
        EXPECT_EQ(MarkdownParser::staysParagraphText(text, false), prefix.continuation)
            << prefix.text;
        for (const std::string &extension : extensions) {
            const std::string line = prefix.text + extension;
            if (prefix.first) {
                EXPECT_EQ(describe(parse(line)).substr(0, 2), "p ") << line;
            }
            if (prefix.continuation) {
                for (const std::string before : {"para\n", "a | b\n"})
                    EXPECT_EQ(parse(before + line).size(), 1u) << before + line;
            }
        }
    }
}

} // namespace
} // namespace velmorix::chat
