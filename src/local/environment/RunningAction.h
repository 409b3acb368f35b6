#pragma once

#include "local/support/CallActor.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// One call between its arrival and its result, as the person sees it.
struct RunningAction
{
    struct Phase
    {
        enum class Kind { WaitingForApproval, Checking, Running, Paused };
        Kind kind = Kind::Checking;
        // WaitingForApproval only.
        QString requestID;

        static Phase waitingForApproval(QString requestID)
        {
            return {Kind::WaitingForApproval, std::move(requestID)};
        }
        static Phase of(Kind kind) { return {kind, {}}; }

        friend bool operator==(const Phase &a, const Phase &b)
        {
            return a.kind == b.kind &&
                   (a.kind != Kind::WaitingForApproval || a.requestID == b.requestID);
        }
    };

    QString id;
    QString action;
    QString summary;
    QString workspaceID;
    std::optional<QString> chatID;
    std::optional<QString> turnID;
    std::optional<CallActor> actor;
    QDateTime startedAt;
    Phase phase;

    friend bool operator==(const RunningAction &, const RunningAction &) = default;
};

} // namespace velmorix::local
