#include "local/link/DeviceRecord.h"

#include "core/crypto/Base64URL.h"
#include "core/crypto/P256PublicKey.h"
#include "core/json/JSONValue.h"

#include <climits>

using namespace Qt::StringLiterals;

namespace velmorix::local {

JSONValue DeviceRecord::Registration::toJSON() const
{
    return JSONValue::object({{u"server_origin", serverOrigin},
                              {u"device_public_key", devicePublicKey},
                              {u"description", description.toJSON()},
                              {u"protocol_version", protocolVersion}});
}

std::optional<DeviceRecord::Registration>
DeviceRecord::Registration::fromJSON(const JSONValue &value)
{
    const std::optional<QString> origin = value[u"server_origin"].stringValue();
    const std::optional<QString> key = value[u"device_public_key"].stringValue();
    const std::optional<DeviceDescription> description =
        DeviceDescription::fromJSON(value[u"description"]);
    const std::optional<std::int64_t> version = value[u"protocol_version"].intValue();
    if (!origin || !key || !description || !version || *version < INT_MIN || *version > INT_MAX)
        return std::nullopt;
    return Registration{*origin, *key, *description, int(*version)};
}

namespace {

bool isLoopback(const QString &host)
{
    return host == u"localhost"_s || host == u"127.0.0.1"_s || host == u"::1"_s;
}

std::optional<ServerKey> usableServerKey(const JSONValue &value)
{
    const std::optional<QString> kid = value[u"kid"].nonEmptyString();
    if (!kid)
        return std::nullopt;
    const std::optional<QString> publicKey = value[u"public_key"].nonEmptyString();
    if (!publicKey)
        return std::nullopt;
    const std::optional<QByteArray> bytes = base64URLDecoded(*publicKey);
    if (!bytes || !P256PublicKey::fromX963(*bytes))
        return std::nullopt;
    return ServerKey{*kid, *publicKey};
}

} // namespace

bool DeviceRecord::isAcceptableLinkAddress(const QUrl &address, const QString &serverOrigin)
{
    if (!address.isValid() || address.isRelative())
        return false;
    const QString host = address.host().toLower();
    const QString serverHost = QUrl(serverOrigin).host().toLower();
    if (host.isEmpty() || host != serverHost)
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == u"wss"_s || (scheme == u"ws"_s && isLoopback(host));
}

std::optional<DeviceRecord> DeviceRecord::fromReply(const JSONValue &reply,
                                                    const Registration &registration)
{
    const std::optional<QString> id = reply[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    const std::optional<ServerKey> serverKey = usableServerKey(reply[u"server_key"]);
    if (!serverKey)
        return std::nullopt;
    const std::optional<QString> address = reply[u"connect_url"].nonEmptyString();
    if (!address)
        return std::nullopt;
    const QUrl connectURL(*address, QUrl::StrictMode);
    if (!isAcceptableLinkAddress(connectURL, registration.serverOrigin))
        return std::nullopt;
    DeviceRecord record;
    record.id = *id;
    record.name = reply[u"name"].nonEmptyString().value_or(registration.description.name);
    record.runnerID = reply[u"runner_id"].nonEmptyString();
    record.serverKey = *serverKey;
    record.connectURL = connectURL;
    record.registeredFor = registration;
    return record;
}

JSONValue DeviceRecord::toJSON() const
{
    JSONValue::Object object;
    object.insert(u"id"_s, id);
    object.insert(u"name"_s, name);
    if (runnerID)
        object.insert(u"runner_id"_s, *runnerID);
    object.insert(u"server_key"_s, serverKey.toJSON());
    object.insert(u"connect_url"_s, connectURL.toString(QUrl::FullyEncoded));
    object.insert(u"registered_for"_s, registeredFor.toJSON());
    return JSONValue(std::move(object));
}

std::optional<DeviceRecord> DeviceRecord::fromJSON(const JSONValue &value)
{
    const std::optional<QString> id = value[u"id"].stringValue();
    const std::optional<QString> name = value[u"name"].stringValue();
    const std::optional<ServerKey> serverKey = ServerKey::fromJSON(value[u"server_key"]);
    const std::optional<QString> address = value[u"connect_url"].stringValue();
    const std::optional<Registration> registration =
        Registration::fromJSON(value[u"registered_for"]);
    if (!id || !name || !serverKey || !address || !registration)
        return std::nullopt;
    const QUrl connectURL(*address, QUrl::StrictMode);
    if (!isAcceptableLinkAddress(connectURL, registration->serverOrigin))
        return std::nullopt;
    std::optional<QString> runnerID;
    if (const JSONValue *runner = value.find(u"runner_id")) {
        runnerID = runner->stringValue();
        if (!runnerID)
            return std::nullopt;
    }
    return DeviceRecord{*id, *name, runnerID, *serverKey, connectURL, *registration};
}

} // namespace velmorix::local
