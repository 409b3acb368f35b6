#pragma once

#include "core/json/JSONValue.h"
#include "local/rules/FolderMode.h"
#include "local/support/ActionError.h"
#include "local/support/CallActor.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

namespace velmorix::local {

// Calls that act on the windows of other programs. The environment only checks them and hands
// them to the screen performer the interface supplies.
namespace ScreenActions {
// The device capability listed while screen actions can be performed.
inline const QString capability = QStringLiteral("screen");
// Case-sensitive prefix "screen_"; "screen_" alone counts.
bool isScreenAction(const QString &action);
} // namespace ScreenActions

struct ScreenActionCall
{
    QString id;
    QString action;
    JSONValue arguments;
    std::optional<CallActor> actor;
    QString chatID;
    QString turnID;
    std::optional<QDateTime> deadline;

    friend bool operator==(const ScreenActionCall &, const ScreenActionCall &) = default;
};

// What the performer reports while it works.
struct ScreenActionProgress
{
    enum class Kind { WaitingForPerson, Paused, Running };
    Kind kind = Kind::Running;
    // WaitingForPerson only: the performer's approval request and its form for the server.
    QString requestID;
    JSONValue request;

    static ScreenActionProgress waitingForPerson(QString requestID, JSONValue request)
    {
        return {Kind::WaitingForPerson, std::move(requestID), std::move(request)};
    }
    static ScreenActionProgress paused() { return {Kind::Paused, {}, {}}; }
    static ScreenActionProgress running() { return {Kind::Running, {}, {}}; }

    friend bool operator==(const ScreenActionProgress &a, const ScreenActionProgress &b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind != Kind::WaitingForPerson ||
               (a.requestID == b.requestID && a.request == b.request);
    }
};

// What the performer did, for the journal.
struct ScreenActionReport
{
    QString summary;
    std::optional<QString> place;
    std::optional<QString> application;
    std::optional<int> rung;
    std::optional<ApprovalSource> approvedBy;

    friend bool operator==(const ScreenActionReport &, const ScreenActionReport &) = default;
};

struct ScreenActionOutcome
{
    std::variant<JSONValue, ActionError> result;
    ScreenActionReport report;

    friend bool operator==(const ScreenActionOutcome &, const ScreenActionOutcome &) = default;
};

// Screen control, supplied by the interface. Several calls may run at once. It never throws but
// for CancellationError: a failure is an ActionError in the outcome. `stop` is requested when
// the call is cancelled; what it then returns is its own choice. The progress sink may be
// awaited any number of times before it returns; it does nothing once the environment is gone.
class ScreenActionPerforming
{
public:
    using ProgressSink = std::function<QCoro::Task<>(ScreenActionProgress)>;

    virtual ~ScreenActionPerforming() = default;
    virtual QCoro::Task<ScreenActionOutcome>
    performScreenAction(ScreenActionCall call, ProgressSink progress, std::stop_token stop) = 0;
};

} // namespace velmorix::local
