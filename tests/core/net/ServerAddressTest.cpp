#include "core/net/ServerAddress.h"

#include "core/json/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

QString originOf(const char *typed)
{
    const auto address = ServerAddress::parse(QString::fromUtf8(typed));
    return address ? address->originText() : u"<none>"_s;
}

TEST(ServerAddressTest, NormalisesTypedAddresses)
{
    struct Case
    {
        const char *typed;
        const char *origin;
    };
    const Case cases[] = {
        {"chat.example.ru:8443", "https://chat.example.ru:8443"},
        {"  chat.example.ru\n", "https://chat.example.ru"},
        {"HTTPS://chat.example.ru:444/some/path?q=1#frag", "https://chat.example.ru:444"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"http://127.0.0.1:3000/x", "http://127.0.0.1:3000"},
        {"http://LOCALHOST:8080", "http://localhost:8080"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"localhost", "https://localhost"},
        {"https://user:secret@chat.example.ru", "https://chat.example.ru"},
        {"http://chat.example.ru", "<none>"},
        {"ftp://chat.example.ru", "<none>"},
        {"https://", "<none>"},
        {"://", "<none>"},
        {"", "<none>"},
        {" \t\n", "<none>"},
        {"chat.example.ru/?next=https://evil.example", "<none>"},
        {"https://chat example.ru", "<none>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(originOf(c.typed), QString::fromUtf8(c.origin)) << c.typed;
    }
}

TEST(ServerAddressTest, BuildsPathAndQueryURLs)
{
    const ServerAddress address = *ServerAddress::parse(u"https://chat.example.ru:8443");
    struct Case
    {
        QString path;
        std::vector<QueryItem> query;
        const char *expected;
    };
    const Case cases[] = {
        {u"api/v1/me"_s, {}, "https://chat.example.ru:8443/api/v1/me"},
        {u"/api/v1/chats"_s,
         {{u"page"_s, u"2"_s}},
         "https://chat.example.ru:8443/api/v1/chats?page=2"},
        {u"/api/v1/chats"_s,
         {{u"q"_s, u"a&b=c+d e"_s}, {u"flag"_s, std::nullopt}, {u"z"_s, u"я"_s}},
         "https://chat.example.ru:8443/api/v1/chats?q=a%26b%3Dc%2Bd%20e&flag&z=%D1%8F"},
        {u"/api/v1/chats/a?b#c"_s, {}, "https://chat.example.ru:8443/api/v1/chats/a%3Fb%23c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(address.url(c.path, c.query).toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.expected));
}

TEST(ServerAddressTest, WebSocketSchemeFollowsOrigin)
{
    EXPECT_EQ(
        ServerAddress::parse(u"http://localhost:8080")->webSocketURL(u"/ws/speech").toString(),
        u"ws://localhost:8080/ws/speech"_s);
    EXPECT_EQ(ServerAddress::parse(u"chat.example.ru")->webSocketURL(u"ws/speech").toString(),
              u"wss://chat.example.ru/ws/speech"_s);
}

TEST(ServerAddressTest, EqualityJSONAndDefault)
{
    const auto a = ServerAddress::parse(u"https://chat.example.ru/");
    const auto b = ServerAddress::parse(u"chat.example.ru");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(qHash(*a), qHash(*b));
    EXPECT_NE(*a, *ServerAddress::parse(u"chat.example.ru:8443"));
    EXPECT_EQ(a->toJSON().encode(), QByteArray(R"({"origin":"https://chat.example.ru"})"));
    EXPECT_EQ(ServerAddress::fromJSON(a->toJSON()), a);
    EXPECT_EQ(ServerAddress::builtInDefault().origin().scheme(), u"https"_s);
    EXPECT_FALSE(ServerAddress::builtInDefault().origin().host().isEmpty());
}

} // namespace
} // namespace velmorix
