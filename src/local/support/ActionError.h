#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace velmorix::local {

// The one failure of every local action: a stable wire code, a Russian sentence for the agent and
// the missing system permission, if any. Whoever catches one passes it on unchanged.
struct ActionError : std::exception
{
    enum class Code {
        Denied,
        ApprovalTimeout,
        DecisionInvalid,
        WorkspaceUnknown,
        PathInvalid,
        NotFound,
        FileTooLarge,
        SecretBlocked,
        Cancelled,
        Unsupported,
        Internal,
        Paused,
        PermissionRequired,
        Stale,
    };

    Code code = Code::Internal;
    QString message;
    std::optional<QString> permission;

    ActionError(Code kind, QString text, std::optional<QString> missing = std::nullopt)
        : code(kind), message(std::move(text)), permission(std::move(missing))
    {}
    const char *what() const noexcept override { return "local action failed"; }
    // {"code","message"} and "permission" only when one is missing.
    JSONValue toJSON() const;
    friend bool operator==(const ActionError &a, const ActionError &b)
    {
        return a.code == b.code && a.message == b.message && a.permission == b.permission;
    }
};

QString rawValue(ActionError::Code code);
std::optional<ActionError::Code> actionErrorCode(const QString &raw);

} // namespace velmorix::local
