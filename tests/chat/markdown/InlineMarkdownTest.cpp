#include "chat/markdown/InlineMarkdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

// Each run as its formatting (B strong, I emphasis, S strikethrough, C code, L<url> link) and
// its text in quotes; runs separated by spaces.
std::string describe(const std::vector<InlineMarkdown::Run> &runs)
{
    std::string out;
    for (const InlineMarkdown::Run &run : runs) {
        if (!out.empty())
            out += ' ';
        if (run.strong)
            out += 'B';
        if (run.emphasis)
            out += 'I';
        if (run.strikethrough)
            out += 'S';
        if (run.code)
            out += 'C';
        if (run.link)
            out += "L<" + run.link->toString(QUrl::FullyEncoded).toStdString() + '>';
        out += '\'' + run.text.toStdString() + '\'';
    }
    return out;
}

std::string runs(const std::string &text)
{
    return describe(InlineMarkdown::parse(QString::fromStdString(text)));
}

std::string repeated(const std::string &piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

struct Case
{
    std::string input;
    std::string expected;
};

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"", ""},
        {"просто текст", "'просто текст'"},
        // Strong, emphasis and strikethrough, with CommonMark's delimiter runs.
        {"**жирный** и *курсив*", "B'жирный' ' и ' I'курсив'"},
        {"__a__ _b_", "B'a' ' ' I'b'"},
        {"***оба***", "BI'оба'"},
        {"*a **b** c*", "I'a ' BI'b' I' c'"},
        {"**a*", "'*' I'a'"},
        {"*a**", "I'a' '*'"},
        {"snake_case_name", "'snake_case_name'"},
        {"2*3*4", "'2' I'3' '4'"},
        {"* a *", "'* a *'"},
        {"a * b * c", "'a * b * c'"},
        {"*a\nb*", "I'a\nb'"},
        {"**«цитата»**", "B'«цитата»'"},
        {"*(a)*", "I'(a)'"},
        {"_(a)_b", "'_(a)_b'"},
        {"*foo**bar**baz*", "I'foo' BI'bar' I'baz'"},
        {"*foo**bar*", "I'foo**bar'"},
        {"~~зачёркнуто~~", "S'зачёркнуто'"},
        {"~a~", "S'a'"},
        {"~~a~", "'~~a~'"},
        {"~~~a~~~", "'~~~a~~~'"},
        {"около ~100 рублей", "'около ~100 рублей'"},
        {"**~~a~~**", "BS'a'"},
        // Code spans: backtick strings of equal length, no Markdown inside.
        {"`код`", "C'код'"},
        {"`` a ` b ``", "C'a ` b'"},
        {"` a `", "C'a'"},
        {"`  `", "C'  '"},
        {"`*a*` *b*", "C'*a*' ' ' I'b'"},
        {"```a``", "'```a``'"},
        {"`a``b`", "C'a``b'"},
        {"``a`b", "'``a`b'"},
        {"`a\nb`", "C'a\nb'"},
        {"\\`a`", "'`a`'"},
        {"\\``a`", "'`' C'a'"},
        // Backslash escapes only before ASCII punctuation.
        {"\\*a\\*", "'*a*'"},
        {"\\[a](https://x.ru)", "'[a](https://x.ru)'"},
        {"C:\\path\\file", "'C:\\path\\file'"},
        {"a\\", "'a\\'"},
        // Links.
        {"[сайт](https://example.ru)", "L<https://example.ru>'сайт'"},
        {"[a](https://x.ru \"title\")", "L<https://x.ru>'a'"},
        {"[a](https://x.ru 'title')", "L<https://x.ru>'a'"},
        {"[a](https://x.ru (title))", "L<https://x.ru>'a'"},
        {"[a](<https://x.ru/a b>)", "L<https://x.ru/a%20b>'a'"},
        {"[a](https://x.ru/(b))", "L<https://x.ru/(b)>'a'"},
        {"[a](https://x.ru/\\))", "L<https://x.ru/)>'a'"},
        {"[a **b**](https://x.ru) c", "L<https://x.ru>'a ' BL<https://x.ru>'b' ' c'"},
        {"[`код`](https://x.ru)", "CL<https://x.ru>'код'"},
        {"*[a](https://x.ru)*", "IL<https://x.ru>'a'"},
        {"*[a*](https://x.ru)", "'*' L<https://x.ru>'a*'"},
        {"[a](https://x.ru)[b](mailto:b@x.ru)", "L<https://x.ru>'a' L<mailto:b@x.ru>'b'"},
        {"[[a](https://x.ru)](https://y.ru)", "'[' L<https://x.ru>'a' '](https://y.ru)'"},
        {"[a]", "'[a]'"},
        {"[a] (https://x.ru)", "'[a] (https://x.ru)'"},
        {"[a](https://x.ru", "'[a](https://x.ru'"},
        {"[a](https://x.ru \"t)", "'[a](https://x.ru \"t)'"},
        {"[a]()", "'a'"},
        {"[a](#раздел)", "'a'"},
        {"[a](/relative)", "'a'"},
        {"[a](javascript:alert(1))", "'a'"},
        {"[a](file:///etc/passwd)", "'a'"},
        {"[a](velmorix://signin?code=1)", "'a'"},
        {"a]b[c", "'a]b[c'"},
        // Images show their alt text.
        {"![схема *сети*](https://x.ru/a.png)", "'схема ' I'сети'"},
        {"[![a](https://x.ru/i.png)](https://x.ru)", "L<https://x.ru>'a'"},
        {"![a]", "'![a]'"},
        {"!a", "'!a'"},
        // Autolinks; other angle brackets, raw HTML among them, are text.
        {"<https://x.ru/a?b=c>", "L<https://x.ru/a?b=c>'https://x.ru/a?b=c'"},
        {"<user@mail.ru>", "L<mailto:user@mail.ru>'user@mail.ru'"},
        {"<javascript:alert(1)>", "'javascript:alert(1)'"},
        {"<b>*жирный*?</b>", "'<b>' I'жирный' '?</b>'"},
        {"<span title=\"*x* [a](https://x.ru)\">", "'<span title=\"*x* [a](https://x.ru)\">'"},
        {"<a href='x_y' data-z=1\n/>_b_", "'<a href='x_y' data-z=1\n/>' I'b'"},
        {"</a >*x*", "'</a >' I'x'"},
        {"<!-- *x* --> <? *y* ?> <!DOCTYPE *z*> <![CDATA[ *w* ]]>",
         "'<!-- *x* --> <? *y* ?> <!DOCTYPE *z*> <![CDATA[ *w* ]]>'"},
        {"<!-- *x*", "'<!-- ' I'x'"},
        {"<a *x*>", "'<a ' I'x' '>'"},
        {"<https://x.ru a>", "'<https://x.ru a>'"},
        {"a < b > c", "'a < b > c'"},
        {"vector<int> v", "'vector<int> v'"},
        {"<a@b>", "L<mailto:a@b>'a@b'"},
        {"<a@-b.ru>", "'<a@-b.ru>'"},
        // White space, line breaks and block syntax stay as written.
        {"  отступ  \nстрока\n\nещё", "'  отступ  \nстрока\n\nещё'"},
        {"# не заголовок", "'# не заголовок'"},
        {"- не пункт\n1. и не номер\n> не цитата\n---",
         "'- не пункт\n1. и не номер\n> не цитата\n---'"},
        {"| a | b |", "'| a | b |'"},
        {"&amp; &#42;", "'&amp; &#42;'"},
    };
    return all;
}

TEST(InlineMarkdownTest, RunsOfEveryConstruct)
{
    for (const Case &c : cases())
        EXPECT_EQ(runs(c.input), c.expected) << "input: " << c.input;
}

// The view joins the runs: together they must hold every character shown, and no empty run or
// two alike in a row.
TEST(InlineMarkdownTest, RunsAreNeverEmptyAndNeighboursDiffer)
{
    for (const Case &c : cases()) {
        const std::vector<InlineMarkdown::Run> parsed =
            InlineMarkdown::parse(QString::fromStdString(c.input));
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_FALSE(parsed[i].text.isEmpty()) << c.input;
            if (i > 0) {
                InlineMarkdown::Run previous = parsed[i - 1];
                previous.text = parsed[i].text;
                EXPECT_NE(previous, parsed[i]) << c.input;
            }
        }
    }
}

// Markers nested thousands deep or repeated without end are worked off in one pass: the output
// is what a short case of the same shape gives.
TEST(InlineMarkdownTest, HostileNestingAndRepetitionKeepTheirText)
{
    const int n = 3'000;
    const std::vector<Case> hostile = {
        {repeated("*", 5'000) + "a" + repeated("*", 5'000), "B'a'"},
        {repeated("*a ", n) + "b" + repeated(" c*", n),
         "I'" + repeated("a ", n) + "b" + repeated(" c", n) + "'"},
        {repeated("__a ", n) + "b" + repeated(" c__", n),
         "B'" + repeated("a ", n) + "b" + repeated(" c", n) + "'"},
        {repeated("**a ", n), "'" + repeated("**a ", n) + "'"},
        {repeated("_", 10'001), "'" + repeated("_", 10'001) + "'"},
        {repeated("~~a", n), repeated("S'a' 'a' ", n / 2 - 1) + "S'a' 'a'"},
        {repeated("[", 10'000) + "a", "'" + repeated("[", 10'000) + "a'"},
        {repeated("[", 5'000) + "a](https://x.ru)" + repeated("]", 5'000),
         "'" + repeated("[", 4'999) + "' L<https://x.ru>'a' '" + repeated("]", 5'000) + "'"},
        {repeated("[a](", n), "'" + repeated("[a](", n) + "'"},
        {repeated("[a](b '", n), "'" + repeated("[a](b '", n) + "'"},
        {repeated("`", n), "'" + repeated("`", n) + "'"},
        {repeated("``x", n), repeated("C'x' 'x' ", n / 2 - 1) + "C'x' 'x'"},
        {repeated("<a:", n), "'" + repeated("<a:", n) + "'"},
        {repeated("<!--", n), "'" + repeated("<!--", n) + "'"},
        {repeated("<a b='", n), "'" + repeated("<a b='", n) + "'"},
    };
    for (const Case &c : hostile)
        EXPECT_EQ(runs(c.input), c.expected) << "input of " << c.input.size() << " characters";
}

} // namespace
} // namespace velmorix::chat
