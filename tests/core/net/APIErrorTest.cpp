#include "core/net/APIError.h"

#include "core/async/CancellationError.h"
#include "core/net/APIClient.h"
#include "core/net/AccessTokenError.h"
#include "core/net/TransportError.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

TEST(ServerErrorTest, StatusTexts)
{
    const std::pair<int, QString> cases[] = {
        {401, u"Вход истёк. Войдите заново."_s},
        {403, u"Нет доступа."_s},
        {404, u"Не найдено."_s},
        {408, u"Сервер не ответил вовремя. Повторите попытку."_s},
        {413, u"Файл слишком большой."_s},
        {429, u"Слишком много запросов. Повторите попытку чуть позже."_s},
        {504, u"Сервер не ответил вовремя. Повторите попытку."_s},
        {500, u"Сервер временно недоступен (код 500). Повторите попытку позже."_s},
        {502, u"Сервер временно недоступен (код 502). Повторите попытку позже."_s},
        {503, u"Сервер временно недоступен (код 503). Повторите попытку позже."_s},
        {400, u"Сервер отклонил запрос (код 400)."_s},
        {418, u"Сервер отклонил запрос (код 418)."_s},
        {302, u"Сервер отклонил запрос (код 302)."_s},
    };
    for (const auto &[status, text] : cases) {
        EXPECT_EQ(ServerError::statusText(status), text) << status;
        EXPECT_EQ(ServerError::fromReply(status, {}).message, text) << status;
    }
}

struct RefusalCase
{
    const char *name;
    int status;
    QByteArray body;
    std::optional<QString> code;
    QString message;
    std::optional<QString> target;
};

class ServerErrorReadingTest : public ::testing::TestWithParam<RefusalCase>
{};

TEST_P(ServerErrorReadingTest, ReadsCodeMessageAndTarget)
{
    const RefusalCase &c = GetParam();

    const ServerError error = ServerError::fromReply(c.status, c.body);

    EXPECT_EQ(error.status, c.status);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.target, c.target);
    EXPECT_FALSE(error.message.isEmpty());
}

const QString refused422 = u"Сервер отклонил запрос (код 422)."_s;
const QString refused400 = u"Сервер отклонил запрос (код 400)."_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerErrorReadingTest,
    ::testing::Values(
        RefusalCase{
            "DetailArrayOfObjects", 422,
            R"({"detail":[{"msg":"field required","loc":["body","name"],"type":"missing"},{"msg":"  "}]})",
            std::nullopt, u"field required"_s, std::nullopt},
        RefusalCase{"DetailArrayJoined", 422, R"({"detail":["A",{"msg":"B"},3,"  "]})",
                    std::nullopt, u"A. B"_s, std::nullopt},
        RefusalCase{"DetailArrayOfNothing", 422, R"({"detail":[1,{"x":"y"}],"message":"m"})",
                    std::nullopt, u"m"_s, std::nullopt},
        RefusalCase{
            "DetailObject", 409,
            R"({"detail":{"code":"name_taken","message":"Имя занято","target":"name"},"code":"other"})",
            u"name_taken"_s, u"Имя занято"_s, u"name"_s},
        RefusalCase{"DetailObjectInnerDetail", 400, R"({"detail":{"detail":"inner"}})",
                    std::nullopt, u"inner"_s, std::nullopt},
        RefusalCase{"OAuthErrorWithDescription", 400,
                    R"({"error":"invalid_grant","error_description":"Код устарел"})",
                    u"invalid_grant"_s, u"Код устарел"_s, std::nullopt},
        RefusalCase{"OAuthErrorAlone", 400, R"({"error":"invalid_grant"})", u"invalid_grant"_s,
                    refused400, std::nullopt},
        RefusalCase{"ErrorObjectType", 429,
                    R"({"error":{"type":"rate_limit","message":"Подождите"}})", u"rate_limit"_s,
                    u"Подождите"_s, std::nullopt},
        RefusalCase{"ErrorObjectNumericCode", 429,
                    R"({"error":{"type":"rate_limit","code":42,"message":"m"}})", u"42"_s, u"m"_s,
                    std::nullopt},
        RefusalCase{"IntegralDoubleCode", 400, R"({"code":12.0})", u"12"_s, refused400,
                    std::nullopt},
        RefusalCase{"NegativeCode", 400, R"({"code":-3})", u"-3"_s, refused400, std::nullopt},
        RefusalCase{"FractionCode", 400, R"({"code":1.5})", std::nullopt, refused400, std::nullopt},
        RefusalCase{"BoolCode", 400, R"({"code":true})", std::nullopt, refused400, std::nullopt},
        RefusalCase{"EmptyCode", 400, R"({"code":""})", std::nullopt, refused400, std::nullopt},
        RefusalCase{"HugeCode", 400, R"({"code":9007199254740992})", std::nullopt, refused400,
                    std::nullopt},
        RefusalCase{"TopLevelTarget", 422, R"({"target":"email","message":"m"})", std::nullopt,
                    u"m"_s, u"email"_s},
        RefusalCase{"BlankDetailHidesMessage", 422, R"({"detail":"   ","message":"m"})",
                    std::nullopt, refused422, std::nullopt},
        RefusalCase{"MessageTrimmed", 422, R"({"message":"  два слова \n"})", std::nullopt,
                    u"два слова"_s, std::nullopt},
        RefusalCase{"HTMLPage", 502, "<html><body>Bad Gateway</body></html>", std::nullopt,
                    u"Сервер временно недоступен (код 502). Повторите попытку позже."_s,
                    std::nullopt},
        RefusalCase{"EmptyBody", 404, "", std::nullopt, u"Не найдено."_s, std::nullopt},
        RefusalCase{"BareString", 418, R"("teapot")", std::nullopt,
                    u"Сервер отклонил запрос (код 418)."_s, std::nullopt}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST(ServerErrorTest, KeepsTheBodyOnlyWhenItIsJSON)
{
    EXPECT_EQ(ServerError::fromReply(418, R"("teapot")").body, JSONValue(u"teapot"_s));
    EXPECT_EQ(ServerError::fromReply(400, R"({"a":[1]})").body,
              JSONValue::object({{u"a", JSONValue::array({1})}}));
    EXPECT_EQ(ServerError::fromReply(502, "<html></html>").body, std::nullopt);
    EXPECT_EQ(ServerError::fromReply(404, "").body, std::nullopt);
}

TEST(ConnectionFailureTest, MapsQtNetworkErrors)
{
    using E = QNetworkReply::NetworkError;
    const std::pair<E, ConnectionFailure> cases[] = {
        {E::TemporaryNetworkFailureError, ConnectionFailure::Offline},
        {E::NetworkSessionFailedError, ConnectionFailure::Offline},
        {E::BackgroundRequestNotAllowedError, ConnectionFailure::Offline},
        {E::TimeoutError, ConnectionFailure::TimedOut},
        {E::ProxyTimeoutError, ConnectionFailure::TimedOut},
        {E::RemoteHostClosedError, ConnectionFailure::Lost},
        {E::ConnectionRefusedError, ConnectionFailure::Unreachable},
        {E::HostNotFoundError, ConnectionFailure::Unreachable},
        {E::SslHandshakeFailedError, ConnectionFailure::Unreachable},
        {E::ProxyConnectionRefusedError, ConnectionFailure::Unreachable},
        {E::ProxyNotFoundError, ConnectionFailure::Unreachable},
        {E::ProtocolFailure, ConnectionFailure::Unreachable},
        {E::ProtocolUnknownError, ConnectionFailure::Unreachable},
        {E::UnknownNetworkError, ConnectionFailure::Unreachable},
    };
    for (const auto &[code, failure] : cases) {
        EXPECT_EQ(connectionFailure(TransportError(code, {})), failure) << code;
    }
}

TEST(APIErrorTest, TextsForTheUser)
{
    const std::pair<APIError, QString> cases[] = {
        {APIError::connection(ConnectionFailure::Offline), u"Нет подключения к интернету."_s},
        {APIError::connection(ConnectionFailure::TimedOut),
         u"Сервер не ответил вовремя. Повторите попытку."_s},
        {APIError::connection(ConnectionFailure::Lost), u"Соединение с сервером прервалось."_s},
        {APIError::connection(ConnectionFailure::Unreachable),
         u"Не удалось связаться с сервером."_s},
        {APIError::malformedResponse(), u"Сервер прислал ответ, который не удалось прочитать."_s},
        {APIError::server(ServerError::fromReply(403, {})), u"Нет доступа."_s},
        {APIError::server(ServerError::fromReply(400, R"({"message":"Своё"})")), u"Своё"_s},
    };
    for (const auto &[error, text] : cases) {
        EXPECT_EQ(error.errorDescription(), text);
    }
    EXPECT_EQ(APIError::server(ServerError::fromReply(404, {})).serverError()->status, 404);
    EXPECT_EQ(APIError::malformedResponse().serverError(), nullptr);
    EXPECT_EQ(APIError::connection(ConnectionFailure::Lost),
              APIError::connection(ConnectionFailure::Lost));
    EXPECT_FALSE(APIError::connection(ConnectionFailure::Lost) ==
                 APIError::connection(ConnectionFailure::Offline));
}

// Which kind of exception an error becomes on its way out of the client.
enum class Mapped { API, Cancellation, SignedOut, Other };

Mapped kindOf(std::exception_ptr error, std::optional<ConnectionFailure> *failure = nullptr)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &mapped) {
        if (failure != nullptr)
            *failure = mapped.connectionFailure();
        return Mapped::API;
    } catch (const CancellationError &) {
        return Mapped::Cancellation;
    } catch (const AccessTokenError &) {
        return Mapped::SignedOut;
    } catch (...) {
        return Mapped::Other;
    }
}

TEST(APIErrorTest, MappingOfErrorsLeavingTheClient)
{
    const auto mapped = [](auto error) {
        return APIClient::mapError(std::make_exception_ptr(std::move(error)));
    };
    std::optional<ConnectionFailure> failure;

    EXPECT_EQ(kindOf(mapped(APIError::malformedResponse()), &failure), Mapped::API);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(kindOf(mapped(AccessTokenError())), Mapped::SignedOut);
    EXPECT_EQ(kindOf(mapped(CancellationError())), Mapped::Cancellation);
    EXPECT_EQ(kindOf(mapped(TransportError(QNetworkReply::OperationCanceledError, {}))),
              Mapped::Cancellation);
    EXPECT_EQ(kindOf(mapped(TransportError(QNetworkReply::TimeoutError, {})), &failure),
              Mapped::API);
    EXPECT_EQ(failure, ConnectionFailure::TimedOut);
    EXPECT_EQ(kindOf(mapped(TransportError(QNetworkReply::HostNotFoundError, {})), &failure),
              Mapped::API);
    EXPECT_EQ(failure, ConnectionFailure::Unreachable);
    EXPECT_EQ(kindOf(mapped(std::runtime_error("other"))), Mapped::Other);
}

} // namespace
} // namespace velmorix
