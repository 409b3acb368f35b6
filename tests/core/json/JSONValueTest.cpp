#include "core/json/JSONValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

JSONValue parse(const char *text)
{
    return JSONValue::parseData(QByteArrayView(text));
}

TEST(JSONValueTest, IntValueOnlyForExactIntegers)
{
    struct Case
    {
        JSONValue value;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {4.0, 4},
        {4.5, std::nullopt},
        {9007199254740992.0, std::nullopt},
        {-9007199254740991.0, -9007199254740991},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
        {true, std::nullopt},
        {u"3"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.intValue(), c.expected) << c.value.encode().constData();
    }
}

TEST(JSONValueTest, BooleansAndNumbersNeverMix)
{
    EXPECT_EQ(JSONValue(1).boolValue(), std::nullopt);
    EXPECT_EQ(JSONValue(false).doubleValue(), std::nullopt);
    EXPECT_EQ(JSONValue(std::nan("")).doubleValue(), std::nullopt);
    EXPECT_NE(parse("true"), parse("1"));
    EXPECT_EQ(parse("true").kind(), JSONValue::Kind::Bool);
    EXPECT_EQ(parse("1").kind(), JSONValue::Kind::Number);
    EXPECT_EQ(parse("1.0"), parse("1"));
}

TEST(JSONValueTest, NonEmptyStringKeepsTextUntrimmed)
{
    EXPECT_EQ(JSONValue(u"  a "_s).nonEmptyString(), u"  a "_s);
    EXPECT_EQ(JSONValue(u" \n\t"_s).nonEmptyString(), std::nullopt);
    EXPECT_EQ(JSONValue(u"\u00a0\u3000"_s).nonEmptyString(), std::nullopt);
    EXPECT_EQ(JSONValue(0).nonEmptyString(), std::nullopt);
}

TEST(JSONValueTest, StringArraySkipsOtherElements)
{
    EXPECT_EQ(parse(R"(["a", 1, null, "b"])").stringArray(), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(parse("[1, true]").stringArray(), QStringList());
    EXPECT_EQ(JSONValue(u"a"_s).stringArray(), std::nullopt);
}

TEST(JSONValueTest, MemberLookupIsLenient)
{
    const JSONValue value = parse(R"({"user": {"name": "Анна"}, "list": [1]})");
    EXPECT_EQ(value[u"user"][u"name"].stringValue(), u"Анна"_s);
    EXPECT_TRUE(value[u"missing"][u"deeper"].isNull());
    EXPECT_EQ(value.find(u"missing"), nullptr);
    EXPECT_EQ(value[u"list"].find(u"0"), nullptr);
    EXPECT_EQ(JSONValue(u"text"_s).find(u"a"), nullptr);
}

TEST(JSONValueTest, LaterLiteralKeyWins)
{
    const JSONValue value = JSONValue::object({{u"k", 1}, {u"k", 2}});
    EXPECT_EQ(value[u"k"].intValue(), 2);
    EXPECT_EQ(value.objectValue()->size(), 1u);
}

TEST(JSONValueTest, EncodesWithWriterRules)
{
    struct Case
    {
        JSONValue value;
        const char *expected;
    };
    const Case cases[] = {
        {JSONValue::object({{u"b", 1}, {u"a", JSONValue::array({true, nullptr})}}),
         R"({"a":[true,null],"b":1})"},
        {2.0, "2"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {1e300, "1e+300"},
        {9007199254740993.0, "9007199254740992"},
        {std::nan(""), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {u"a/b"_s, R"("a/b")"},
        {u"q\"\\\n\t\u0001é😀"_s, "\"q\\\"\\\\\\n\\t\\u0001\xc3\xa9\xf0\x9f\x98\x80\""},
        {JSONValue::object({{u"z", JSONValue::object({{u"y", 1}, {u"x", 2}})}}),
         R"({"z":{"x":2,"y":1}})"},
        {JSONValue(), "null"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.encode(), QByteArray(c.expected));
    }
}

TEST(JSONValueTest, NonIntegralNumbersReadBackExactly)
{
    for (const double number : {0.1, 1.0 / 3.0, -2.5e-308, 1e16, 123456789.125}) {
        EXPECT_EQ(parse(JSONValue(number).encode().constData()).doubleValue(), number);
    }
}

TEST(JSONValueTest, ParsesBareScalarsAndRoundTrips)
{
    EXPECT_EQ(parse("3").intValue(), 3);
    EXPECT_EQ(parse("null").kind(), JSONValue::Kind::Null);
    EXPECT_EQ(parse(R"("text")").stringValue(), u"text"_s);
    const char *document = R"({"a":[1,2.5,"x",{"b":null}],"c":false,"d":"\u00e9\/"})";
    const JSONValue value = parse(document);
    EXPECT_EQ(value.encode(), QByteArray(R"({"a":[1,2.5,"x",{"b":null}],"c":false,"d":"é/"})"));
    EXPECT_EQ(JSONValue::parseText(QString::fromUtf8(value.encode())), value);
}

TEST(JSONValueTest, MalformedInputThrows)
{
    for (const char *text : {"", "[1,", "{", "{\"a\" 1}", "tru", "1 2", "\"\xff\"", "[1]]"}) {
        EXPECT_THROW(parse(text), JSONValue::Failure) << text;
    }
}

TEST(JSONValueTest, DeepNestingIsRefusedNotCrashed)
{
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_THROW(JSONValue::parseData(deep), JSONValue::Failure);
    const QByteArray fine = QByteArray(200, '[') + QByteArray(200, ']');
    EXPECT_NO_THROW(JSONValue::parseData(fine));
}

TEST(JSONValueTest, EqualityAndHashIgnoreMemberOrder)
{
    const JSONValue a = JSONValue::object({{u"x", 1}, {u"y", JSONValue::array({u"s"})}});
    const JSONValue b = parse(R"({"y":["s"],"x":1.0})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_EQ(qHash(JSONValue(0.0)), qHash(JSONValue(-0.0)));
    const JSONValue nan(std::nan(""));
    EXPECT_NE(nan, nan);
    EXPECT_NE(JSONValue(), JSONValue(false));
    EXPECT_NE(parse("[1,2]"), parse("[2,1]"));
}

} // namespace
} // namespace velmorix
