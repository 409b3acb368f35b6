#include "local/exec/ActionArguments.h"
#include "local/exec/FileReading.h"
#include "tests/local/exec/ExecutorTesting.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::expectActionError;
using Code = ActionError::Code;

TEST(ActionArgumentsTest, ReadsMembersByTheirType)
{
    const JSONValue arguments = JSONValue::parseText(
        uR"({"s": "text", "e": "", "n": null, "five": 5, "big": 2000000, "half": 1.5,
             "huge": 1e300, "word": "2", "flag": true})");
    using namespace ActionArguments;
    EXPECT_EQ(requiredString(arguments, u"s"_s), u"text"_s);
    EXPECT_EQ(requiredString(arguments, u"e"_s), QString());
    EXPECT_EQ(optionalString(arguments, u"n"_s), std::nullopt);
    EXPECT_EQ(optionalString(arguments, u"absent"_s), std::nullopt);
    EXPECT_EQ(optionalInteger(arguments, u"big"_s), 2000000);
    EXPECT_EQ(optionalInteger(arguments, u"n"_s), std::nullopt);

    const auto missing = [](const QString &name) {
        return ActionError(Code::Unsupported,
                           u"В вызове нет обязательного поля «"_s + name + u"»."_s);
    };
    const auto notString = [](const QString &name) {
        return ActionError(Code::Unsupported, u"Поле «"_s + name + u"» должно быть строкой."_s);
    };
    const auto notInteger = [](const QString &name) {
        return ActionError(Code::Unsupported,
                           u"Поле «"_s + name + u"» должно быть целым числом."_s);
    };
    expectActionError([&] { requiredString(arguments, u"absent"_s); }, missing(u"absent"_s));
    expectActionError([&] { requiredString(arguments, u"n"_s); }, missing(u"n"_s));
    expectActionError([&] { requiredString(arguments, u"five"_s); }, notString(u"five"_s));
    expectActionError([&] { optionalString(arguments, u"flag"_s); }, notString(u"flag"_s));
    for (const QString &name : {u"half"_s, u"huge"_s, u"word"_s, u"flag"_s})
        expectActionError([&] { optionalInteger(arguments, name); }, notInteger(name));
}

class ExecutorActionsTest : public testing::ExecutorTest
{};

TEST_F(ExecutorActionsTest, CapacityReportsThisComputer)
{
    const JSONValue report = executor().capacityReport(NetworkAccess::Closed, {8, 17179869184});
    EXPECT_EQ(report, JSONValue::object({{u"ok", true},
                                         {u"kind", u"device"_s},
                                         {u"version", u"1.2.3"_s},
                                         {u"platform", u"linux"_s},
                                         {u"cpus", 8},
                                         {u"memory_mib", 16384},
                                         {u"net", u"off"_s},
                                         {u"sandbox", u"none"_s}}));
    EXPECT_EQ(executor().capacityReport(std::nullopt, {8, 0})[u"net"], JSONValue(u"on"_s));
    EXPECT_GE(SystemFigures::current().processors, 1);
}

TEST_F(ExecutorActionsTest, UsageCountsEveryRegularFileHiddenOnesToo)
{
    ASSERT_TRUE(put(u".velmorixignore"_s, "secret/\n"));
    ASSERT_TRUE(put(u"a.txt"_s, "12345"));
    ASSERT_TRUE(put(u"secret/b.txt"_s, "123"));
    ASSERT_TRUE(testing::makeLink(at(u"a.txt"_s), at(u"link"_s)));
    EXPECT_EQ(executor().diskUsage(folder()),
              JSONValue::object({{u"ok", true}, {u"disk_bytes", 8 + 5 + 3}}));
}

TEST_F(ExecutorActionsTest, TreeListsFoldersFirstInLowerCasedOrderWithinItsLimits)
{
    ASSERT_TRUE(put(u".velmorixignore"_s, "hidden/\n"));
    ASSERT_TRUE(put(u"b.txt"_s, "bb"));
    ASSERT_TRUE(put(u"A.txt"_s, "a"));
    ASSERT_TRUE(put(u"src/main.c"_s, "int"));
    ASSERT_TRUE(put(u"src/deep/er/x"_s, ""));
    ASSERT_TRUE(put(u".git/HEAD"_s, "ref"));
    ASSERT_TRUE(put(u"hidden/h"_s, ""));
    ASSERT_TRUE(testing::makeLink(u"/etc"_s, at(u"etc"_s)));
    const auto entry = [](const QString &path, const QString &type, int size) {
        return JSONValue::object({{u"path", path}, {u"type", type}, {u"size", size}});
    };
    const auto tree = [&](const JSONValue &arguments) {
        return executor().tree(folder(), arguments);
    };
    EXPECT_EQ(tree(JSONValue::parseText(uR"({"path": "", "depth": 2})")),
              JSONValue::object(
                  {{u"ok", true},
                   {u"path", u""_s},
                   {u"entries",
                    JSONValue::array(
                        {entry(u".git"_s, u"dir"_s, 0), entry(u"src"_s, u"dir"_s, 0),
                         entry(u"src/deep"_s, u"dir"_s, 0), entry(u"src/main.c"_s, u"file"_s, 3),
                         entry(u".velmorixignore"_s, u"file"_s, 8), entry(u"A.txt"_s, u"file"_s, 1),
                         entry(u"b.txt"_s, u"file"_s, 2), entry(u"etc"_s, u"symlink"_s, 0)})},
                   {u"truncated", false}}));
    struct Case
    {
        QString arguments;
        qsizetype entries;
    };
    const Case cases[] = {
        {uR"({"depth": 0})"_s, 6},    {uR"({"depth": -3})"_s, 6},
        {uR"({"depth": null})"_s, 8}, {uR"({"depth": 9})"_s, 10},
        {uR"({"path": "src"})"_s, 3}, {uR"({"path": "/work/src/main.c"})"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.toStdString());
        EXPECT_EQ(tree(JSONValue::parseText(c.arguments))[u"entries"].arrayValue()->size(),
                  static_cast<std::size_t>(c.entries));
    }
    expectActionError([&] { tree(JSONValue::parseText(uR"({"path": "nope"})")); },
                      {Code::NotFound, u"Нет такого файла или каталога: nope."_s});
    // A folder missing on the way is named up to where the walk stopped.
    expectActionError([&] { tree(JSONValue::parseText(uR"({"path": "nope/x"})")); },
                      {Code::NotFound, u"Нет такого файла или каталога: nope."_s});
    expectActionError([&] { tree(JSONValue::parseText(uR"({"depth": 1.5})")); },
                      {Code::Unsupported, u"Поле «depth» должно быть целым числом."_s});
    expectActionError([&] { tree(JSONValue::parseText(uR"({"path": "hidden"})")); },
                      {Code::PathInvalid, u"Путь скрыт файлом .velmorixignore: hidden."_s});
}

TEST_F(ExecutorActionsTest, TreeStopsAtTwoThousandEntries)
{
    for (int i = 0; i < 2500; ++i)
        ASSERT_TRUE(put(u"many/f%1"_s.arg(i, 4, 10, QChar(u'0')), ""));
    const JSONValue tree = executor().tree(folder(), JSONValue::parseText(uR"({"path": "many"})"));
    EXPECT_EQ(tree[u"entries"].arrayValue()->size(), 2000u);
    EXPECT_EQ(tree[u"truncated"], JSONValue(true));
}

TEST_F(ExecutorActionsTest, ReadPagesTextInScalarsAndReportsBinaryBySize)
{
    ASSERT_TRUE(put(u"ten.txt"_s, "0123456789"));
    struct Case
    {
        std::int64_t offset;
        std::int64_t limit;
        QString text;
        std::int64_t start;
        std::int64_t returned;
        JSONValue next;
    };
    const Case cases[] = {
        {4, 3, u"456"_s, 4, 3, 7},
        {8, 5, u"89"_s, 8, 2, nullptr},
        {50, 5, u""_s, 10, 0, nullptr},
        {-2, 0, u"0"_s, 0, 1, 1},
    };
    const ActionExecutor::ReadRequest request =
        executor().prepareRead(folder(), JSONValue::parseText(uR"({"path": "ten.txt"})"));
    for (const Case &c : cases) {
        const JSONValue result = FileReading::readFileResult(request.content, request.size,
                                                             c.offset, c.limit, u"ten.txt"_s);
        EXPECT_EQ(result, JSONValue::object({{u"ok", true},
                                             {u"path", u"ten.txt"_s},
                                             {u"is_text", true},
                                             {u"size", 10},
                                             {u"text", c.text},
                                             {u"total_chars", 10},
                                             {u"offset", c.start},
                                             {u"returned", c.returned},
                                             {u"next_offset", c.next},
                                             {u"truncated", !c.next.isNull()}}));
    }

    // A zero byte in the sample makes it binary; a sample cut inside a character is still text.
    QByteArray binary(100, 'x');
    binary[50] = '\0';
    ASSERT_TRUE(put(u"bin"_s, binary));
    QByteArray cyrillic = QByteArray(8191, 'a') + QByteArray("ж") + "tail";
    ASSERT_TRUE(put(u"long.txt"_s, cyrillic));
    ASSERT_TRUE(put(u"empty"_s, ""));
    const auto read = [&](const QString &path) {
        const JSONValue arguments = JSONValue::object({{u"path", path}});
        const ActionExecutor::ReadRequest r = executor().prepareRead(folder(), arguments);
        return FileReading::readFileResult(r.content, r.size, r.offset, r.limit, r.path);
    };
    EXPECT_EQ(read(u"bin"_s)[u"is_text"], JSONValue(false));
    EXPECT_EQ(read(u"bin"_s)[u"size"], JSONValue(100));
    EXPECT_EQ(read(u"bin"_s)[u"text"], JSONValue(u""_s));
    EXPECT_EQ(read(u"long.txt"_s)[u"total_chars"], JSONValue(8196));
    EXPECT_EQ(read(u"empty"_s)[u"next_offset"], JSONValue());
    EXPECT_EQ(read(u"empty"_s)[u"total_chars"], JSONValue(0));
}

TEST_F(ExecutorActionsTest, ReadRefusesWhatIsNotARegularFileAndFlagsSecrets)
{
    ASSERT_TRUE(put(u"dir/x"_s, ""));
    ASSERT_EQ(::mkfifo(at(u"pipe"_s).toUtf8().constData(), 0600), 0);
    const auto prepare = [&](const QString &path) {
        return executor().prepareRead(folder(), JSONValue::object({{u"path", path}}));
    };
    for (const QString &path : {u"dir"_s, u"pipe"_s, u"missing"_s, u"."_s}) {
        const QString joined = path == "."_L1 ? QString() : path;
        expectActionError([&] { prepare(path); },
                          {Code::NotFound, u"Нет такого файла: "_s + joined + u'.'});
    }
    expectActionError([&] { executor().prepareRead(folder(), JSONValue::object({})); },
                      {Code::Unsupported, u"В вызове нет обязательного поля «path»."_s});

    ASSERT_TRUE(put(u".env"_s, "A=1"));
    ASSERT_TRUE(put(u"notes.txt"_s, "-----BEGIN OPENSSH PRIVATE KEY-----\nabc\n"));
    ASSERT_TRUE(put(u"plain.txt"_s, "hello"));
    QByteArray binaryKey = "-----BEGIN RSA PRIVATE KEY-----";
    binaryKey.append('\0');
    ASSERT_TRUE(put(u"key.bin"_s, binaryKey));
    EXPECT_TRUE(prepare(u".env"_s).looksSecret);
    EXPECT_TRUE(prepare(u"notes.txt"_s).looksSecret);
    EXPECT_FALSE(prepare(u"plain.txt"_s).looksSecret);
    // A file that is not text is judged by its path alone.
    EXPECT_FALSE(prepare(u"key.bin"_s).looksSecret);
}

} // namespace
} // namespace velmorix::local
