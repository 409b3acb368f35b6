#include "local/link/LinkMessages.h"

#include "local/support/ActionError.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

QString rawValue(DeviceActivityState state)
{
    switch (state) {
    case DeviceActivityState::Online:
        return u"online"_s;
    case DeviceActivityState::Busy:
        return u"busy"_s;
    case DeviceActivityState::Locked:
        return u"locked"_s;
    }
    return u"online"_s;
}

std::optional<DeviceActivityState> deviceActivityState(QStringView raw)
{
    for (DeviceActivityState state :
         {DeviceActivityState::Online, DeviceActivityState::Busy, DeviceActivityState::Locked}) {
        if (raw == rawValue(state))
            return state;
    }
    return std::nullopt;
}

namespace linkMessages {

JSONValue hello(const QString &appVersion, const QStringList &capabilities,
                const QString &signature)
{
    JSONValue::Array words;
    for (const QString &capability : capabilities)
        words.emplace_back(capability);
    return JSONValue::object({{u"type", u"hello"},
                              {u"protocol_version", 1},
                              {u"app_version", appVersion},
                              {u"capabilities", JSONValue(std::move(words))},
                              {u"signature", signature}});
}

JSONValue state(DeviceActivityState state)
{
    return JSONValue::object({{u"type", u"state"}, {u"state", rawValue(state)}});
}

JSONValue result(const QString &callID, const JSONValue &data)
{
    return JSONValue::object(
        {{u"type", u"result"}, {u"id", callID}, {u"ok", true}, {u"data", data}});
}

JSONValue errorResult(const QString &callID, const ActionError &error)
{
    return JSONValue::object(
        {{u"type", u"result"}, {u"id", callID}, {u"ok", false}, {u"error", error.toJSON()}});
}

JSONValue progress(const QString &callID, const QString &state)
{
    return JSONValue::object({{u"type", u"progress"}, {u"id", callID}, {u"state", state}});
}

JSONValue runningProgress(const QString &callID)
{
    return progress(callID, u"running"_s);
}

JSONValue pausedProgress(const QString &callID)
{
    return progress(callID, u"paused"_s);
}

JSONValue progressWaiting(const QString &callID, const JSONValue &request)
{
    return JSONValue::object({{u"type", u"progress"},
                              {u"id", callID},
                              {u"state", u"waiting_user"},
                              {u"request", request}});
}

JSONValue accepted(const QString &callID)
{
    return JSONValue::object({{u"type", u"accepted"}, {u"id", callID}});
}

JSONValue journal(const JSONValue &entry)
{
    return JSONValue::object({{u"type", u"journal"}, {u"entry", entry}});
}

const JSONValue &ping()
{
    static const JSONValue message = JSONValue::object({{u"type", u"ping"}});
    return message;
}

const JSONValue &pong()
{
    static const JSONValue message = JSONValue::object({{u"type", u"pong"}});
    return message;
}

QString jsonText(const JSONValue &message)
{
    return QString::fromUtf8(message.encode());
}

} // namespace linkMessages

} // namespace velmorix::local
