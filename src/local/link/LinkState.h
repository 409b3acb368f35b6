#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QMetaType>

namespace velmorix::local {

// Why the link is offline.
enum class OfflineReason { Unreachable, ServerError, Replaced };

// What the device link is doing. Two states are equal when they are the same kind; two offline
// states only when their retry time and reason are equal too.
struct LinkState
{
    enum class Kind { Offline, Stopped, SignedOut, Connecting, Online, Disabled, UpdateRequired };

    Kind kind = Kind::Stopped;
    // When the next attempt is due (wall-clock, for display); offline only.
    QDateTime retryAt;
    OfflineReason reason = OfflineReason::Unreachable;

    static LinkState offline(QDateTime retryAt, OfflineReason reason)
    {
        return {Kind::Offline, std::move(retryAt), reason};
    }
    static LinkState of(Kind kind) { return {kind, {}, OfflineReason::Unreachable}; }

    friend bool operator==(const LinkState &a, const LinkState &b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind != Kind::Offline || (a.retryAt == b.retryAt && a.reason == b.reason);
    }
};

} // namespace velmorix::local

Q_DECLARE_METATYPE(velmorix::local::LinkState)
