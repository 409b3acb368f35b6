#include "local/link/DeviceRegistrar.h"

#include "core/json/JSONValue.h"
#include "core/net/NetworkAccessTransport.h"
#include "local/link/RegistrationFailure.h"
#include "tests/local/LocalTesting.h"
#include "tests/local/link/LinkTesting.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Case = RegistrationFailure::Case;

DeviceDescription description()
{
    return {u"Рабочий"_s, u"ThinkPad X1"_s, u"12"_s, u"2.1.0"_s, {u"files"_s, u"commands"_s}};
}

struct Registration
{
    ServerDouble server;
    std::shared_ptr<testing::TokenSequence> tokens =
        std::make_shared<testing::TokenSequence>(QStringList{u"token-1"_s, u"token-2"_s});
    testing::DecisionSigner serverSigner;

    ServerAddress address() const { return *ServerAddress::parse(server.baseUrl().toString()); }

    QByteArray reply(const QString &connectURL) const
    {
        return JSONValue::object({{u"id", u"dev-1"},
                                  {u"server_key", serverSigner.serverKey().toJSON()},
                                  {u"connect_url", connectURL},
                                  {u"runner_id", u"runner-1"}})
            .encode();
    }
    QByteArray goodReply() const
    {
        return reply(server.webSocketUrl(u"/api/v1/devices/link").toString());
    }

    DeviceRecord run() const
    {
        const DeviceRegistrar registrar(
            address(),
            std::make_shared<NetworkAccessTransport>(NetworkAccessTransport::Proxy::None), tokens);
        return runToEnd(registrar.registerDevice(description(), u"device-public-key"_s, {}));
    }

    std::optional<RegistrationFailure> failure() const
    {
        try {
            (void)run();
        } catch (const RegistrationFailure &failure) {
            return failure;
        }
        return std::nullopt;
    }
};

TEST(DeviceRegistrarTest, ARefusedTokenIsRenewedOnceAndTheRequestSentAgain)
{
    Registration r;
    r.server.on("POST", u"/api/v1/devices")
        .replies({ScriptedReply::status(401), ScriptedReply::json(200, r.goodReply())});
    const DeviceRecord record = r.run();

    const QList<RecordedRequest> requests = r.server.requestsTo(u"/api/v1/devices");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer token-1");
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer token-2");
    EXPECT_EQ(r.tokens->refusedTokens, QStringList{u"token-1"_s});
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    EXPECT_EQ(JSONValue::parseData(requests[1].body),
              JSONValue::object({{u"kind", u"computer"},
                                 {u"platform", u"linux"},
                                 {u"name", u"Рабочий"},
                                 {u"model", u"ThinkPad X1"},
                                 {u"os_version", u"12"},
                                 {u"app_version", u"2.1.0"},
                                 {u"protocol_version", 1},
                                 {u"public_key", u"device-public-key"},
                                 {u"capabilities", JSONValue::array({u"files", u"commands"})}}));

    EXPECT_EQ(record.id, u"dev-1"_s);
    EXPECT_EQ(record.name, u"Рабочий"_s); // none in the reply: the description's
    EXPECT_EQ(record.runnerID, u"runner-1"_s);
    EXPECT_EQ(record.serverKey, r.serverSigner.serverKey());
    EXPECT_EQ(record.connectURL, r.server.webSocketUrl(u"/api/v1/devices/link"));
    EXPECT_EQ(record.registeredFor.serverOrigin, r.address().originText());
    EXPECT_EQ(record.registeredFor.description, description());
    EXPECT_EQ(DeviceRecord::fromJSON(record.toJSON()), record);
}

TEST(DeviceRegistrarTest, StatusesBecomeTheirFailures)
{
    struct Row
    {
        QList<int> statuses;
        std::optional<RegistrationFailure> expected;
    };
    const std::vector<Row> rows = {
        {{201}, std::nullopt},
        {{202}, RegistrationFailure(Case::Rejected, 202)},
        {{204}, RegistrationFailure(Case::Rejected, 204)},
        {{404}, RegistrationFailure(Case::Rejected, 404)},
        {{500}, RegistrationFailure(Case::Rejected, 500)},
        {{403}, RegistrationFailure(Case::Forbidden)},
        {{426}, RegistrationFailure(Case::UpdateRequired)},
        {{401, 401}, RegistrationFailure(Case::SignedOut)},
        {{401, 403}, RegistrationFailure(Case::Forbidden)},
    };
    for (const Row &row : rows) {
        Registration r;
        QList<ScriptedReply> replies;
        for (int status : row.statuses)
            replies.append(ScriptedReply::json(status, r.goodReply()));
        r.server.on("POST", u"/api/v1/devices").replies(replies);
        EXPECT_EQ(r.failure(), row.expected) << row.statuses.last();
        EXPECT_EQ(r.server.requests().size(), row.statuses.size()) << row.statuses.last();
    }
}

TEST(DeviceRegistrarTest, NoTokenSendsNothing)
{
    for (const bool signedOut : {true, false}) {
        Registration r;
        if (signedOut)
            r.tokens = std::make_shared<testing::TokenSequence>(QStringList{});
        else
            r.tokens->unavailable = true;
        r.server.on("POST", u"/api/v1/devices").reply(ScriptedReply::json(200, r.goodReply()));
        EXPECT_EQ(r.failure(),
                  RegistrationFailure(signedOut ? Case::SignedOut : Case::Unreachable));
        EXPECT_TRUE(r.server.requests().isEmpty());
    }
}

TEST(DeviceRegistrarTest, AnUnusableReplyIsMalformed)
{
    Registration r;
    const QString link = r.server.webSocketUrl(u"/link").toString();
    const QByteArray notAPoint =
        JSONValue::object(
            {{u"id", u"dev-1"},
             {u"server_key", JSONValue::object({{u"kid", u"k"}, {u"public_key", u"AAAA"}})},
             {u"connect_url", link}})
            .encode();
    const QByteArray notBase64 =
        JSONValue::object(
            {{u"id", u"dev-1"},
             {u"server_key", JSONValue::object({{u"kid", u"k"}, {u"public_key", u"!!"}})},
             {u"connect_url", link}})
            .encode();
    for (const QByteArray &body :
         {QByteArray(), QByteArray("not json"), notAPoint, notBase64, r.reply(u"  "_s)}) {
        Registration each;
        each.server.on("POST", u"/api/v1/devices").reply(ScriptedReply::json(200, body));
        EXPECT_EQ(each.failure(), RegistrationFailure(Case::MalformedResponse))
            << body.toStdString();
    }
}

TEST(DeviceRegistrarTest, TheLinkAddressMustBeOnTheServersOwnHost)
{
    // The link sends the user's bearer token to this address.
    const QString origin = u"https://velmorix.example.org"_s;
    struct Row
    {
        QString address;
        bool accepted;
    };
    const std::vector<Row> rows = {
        {u"wss://velmorix.example.org/api/v1/devices/link"_s, true},
        {u"WSS://Velmorix.Example.org:8443/link"_s, true},
        {u"wss://attacker.example.net/link"_s, false},
        {u"wss://velmorix.example.org.attacker.net/link"_s, false},
        {u"ws://velmorix.example.org/link"_s, false},
        {u"https://velmorix.example.org/link"_s, false},
        {u"wss:///link"_s, false},
        {u"/api/v1/devices/link"_s, false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(DeviceRecord::isAcceptableLinkAddress(QUrl(row.address), origin), row.accepted)
            << row.address.toStdString();
    }
    // Plain ws only on the loopback, and still only on the server's host.
    EXPECT_TRUE(DeviceRecord::isAcceptableLinkAddress(QUrl(u"ws://127.0.0.1:9/l"_s),
                                                      u"http://127.0.0.1:8080"_s));
    EXPECT_TRUE(DeviceRecord::isAcceptableLinkAddress(QUrl(u"ws://localhost/l"_s),
                                                      u"http://localhost:8080"_s));
    EXPECT_FALSE(DeviceRecord::isAcceptableLinkAddress(QUrl(u"ws://localhost/l"_s),
                                                       u"http://127.0.0.1:8080"_s));
}

TEST(DeviceRegistrarTest, AReplyNamingAnotherHostIsRefusedAndNothingIsOpened)
{
    Registration r;
    r.server.on("POST", u"/api/v1/devices")
        .reply(ScriptedReply::json(200, r.reply(u"wss://attacker.example.net/link"_s)));
    EXPECT_EQ(r.failure(), RegistrationFailure(Case::MalformedResponse));
    EXPECT_EQ(r.server.requests().size(), 1);
}

TEST(DeviceRegistrarTest, ARecordFileNamingAnotherHostReadsAsNone)
{
    // A record kept from before the host rule is not trusted with the token either.
    Registration r;
    r.server.on("POST", u"/api/v1/devices").reply(ScriptedReply::json(200, r.goodReply()));
    const DeviceRecord record = r.run();
    JSONValue::Object stored = *record.toJSON().objectValue();
    stored.insert(u"connect_url"_s, u"wss://attacker.example.net/link"_s);
    EXPECT_EQ(DeviceRecord::fromJSON(JSONValue(stored)), std::nullopt);
}

TEST(DeviceDescriptionTest, DescribesThisComputerFromTheSystemFiles)
{
    QTemporaryDir root;
    testing::writeFile(root.filePath(u"etc/machine-info"_s),
                       "ICON_NAME=computer-laptop\nPRETTY_HOSTNAME=\"Ноутбук \\\"Анны\\\"\"\n");
    testing::writeFile(root.filePath(u"sys/class/dmi/id/product_name"_s), "20XW0055GE\n");
    testing::writeFile(root.filePath(u"etc/os-release"_s),
                       "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    const DeviceDescription described = DeviceDescription::current(u"2.1.0"_s, root.path());
    EXPECT_EQ(described, (DeviceDescription{u"Ноутбук \"Анны\""_s,
                                            u"20XW0055GE"_s,
                                            u"12"_s,
                                            u"2.1.0"_s,
                                            {u"files"_s, u"commands"_s}}));

    QTemporaryDir bare;
    const DeviceDescription fallback = DeviceDescription::current(u"2.1.0"_s, bare.path());
    EXPECT_EQ(fallback.name, QSysInfo::machineHostName());
    EXPECT_EQ(fallback.model, u"Linux"_s);
    EXPECT_EQ(fallback.osVersion, QSysInfo::kernelVersion());
}

} // namespace
} // namespace velmorix::local
