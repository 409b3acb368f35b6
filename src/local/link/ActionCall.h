#pragma once

#include "local/support/CallActor.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// One action the server asks this computer to perform, read leniently from a "call" message.
struct ActionCall
{
    QString id;
    QString action;
    QString workspaceID;
    // The arguments' JSON text exactly as it arrived: the access decision binds these bytes.
    std::optional<QString> args;
    std::optional<CallActor> actor;
    std::optional<QString> chatID;
    std::optional<QString> turnID;
    std::optional<QDateTime> deadline;
    // The server-signed access decision, kept untouched for verification.
    std::optional<QString> decision;

    // None only when "id" is missing or blank; every other key falls back.
    static std::optional<ActionCall> fromJSON(const JSONValue &message);

    friend bool operator==(const ActionCall &, const ActionCall &) = default;
};

} // namespace velmorix::local
