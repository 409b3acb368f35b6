#pragma once

#include "core/json/JSONValue.h"
#include "local/link/DeviceActivityState.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace velmorix::local {

struct ActionError;

// The messages this device sends on the link. Each builder puts exactly its message's keys into
// a new object; jsonText gives the text that travels (sorted keys, "/" unescaped).
namespace linkMessages {

JSONValue hello(const QString &appVersion, const QStringList &capabilities,
                const QString &signature);
JSONValue state(DeviceActivityState state);
JSONValue result(const QString &callID, const JSONValue &data);
JSONValue errorResult(const QString &callID, const ActionError &error);
JSONValue progress(const QString &callID, const QString &state);
JSONValue runningProgress(const QString &callID);
JSONValue pausedProgress(const QString &callID);
JSONValue progressWaiting(const QString &callID, const JSONValue &request);
// The call passed its access decision and was taken on.
JSONValue accepted(const QString &callID);
// A finished call's journal entry in its short form.
JSONValue journal(const JSONValue &entry);
const JSONValue &ping();
const JSONValue &pong();

// The UTF-8 encoding decoded back with invalid sequences as U+FFFD.
QString jsonText(const JSONValue &message);

} // namespace linkMessages

} // namespace velmorix::local
