#include "core/auth/AuthSession.h"

#include "core/json/JSONValue.h"

#include <QtCore/QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 referenceDateMSecs = 978'307'200'000;
// Far beyond any real instant, and small enough that milliseconds stay exact in 64 bits.
constexpr double maximumSeconds = 1e12;

double secondsSinceReferenceDate(const QDateTime &instant)
{
    return static_cast<double>(instant.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
}

std::optional<QDateTime> instantFrom(const JSONValue &value)
{
    const auto seconds = value.doubleValue();
    if (!seconds || !std::isfinite(*seconds) || std::abs(*seconds) > maximumSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(referenceDateMSecs + std::llround(*seconds * 1000.0),
                                          QTimeZone::utc());
}

} // namespace

QByteArray AuthSession::encode() const
{
    JSONValue::Object object;
    object.insert(u"accessToken"_s, accessToken);
    object.insert(u"accessTokenExpiresAt"_s, secondsSinceReferenceDate(accessTokenExpiresAt));
    object.insert(u"accessTokenIssuedAt"_s, secondsSinceReferenceDate(accessTokenIssuedAt));
    object.insert(u"refreshToken"_s, refreshToken);
    object.insert(u"sessionID"_s, sessionID);
    if (deviceID)
        object.insert(u"deviceID"_s, *deviceID);
    return JSONValue(std::move(object)).encode();
}

std::optional<AuthSession> AuthSession::decode(QByteArrayView bytes)
{
    JSONValue root;
    try {
        root = JSONValue::parseData(bytes);
    } catch (const JSONValue::Failure &) {
        return std::nullopt;
    }
    if (root.objectValue() == nullptr)
        return std::nullopt;
    auto accessToken = root[u"accessToken"].stringValue();
    auto expiresAt = instantFrom(root[u"accessTokenExpiresAt"]);
    auto issuedAt = instantFrom(root[u"accessTokenIssuedAt"]);
    auto refreshToken = root[u"refreshToken"].stringValue();
    auto sessionID = root[u"sessionID"].stringValue();
    if (!accessToken || !expiresAt || !issuedAt || !refreshToken || !sessionID)
        return std::nullopt;
    std::optional<QString> deviceID;
    const JSONValue &device = root[u"deviceID"];
    if (!device.isNull()) {
        deviceID = device.stringValue();
        if (!deviceID)
            return std::nullopt;
    }
    return AuthSession{
        std::move(*accessToken), *expiresAt,         *issuedAt, std::move(*refreshToken),
        std::move(*sessionID),   std::move(deviceID)};
}

} // namespace velmorix
