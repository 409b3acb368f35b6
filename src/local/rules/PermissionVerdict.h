#pragma once

#include "local/rules/FolderMode.h"
#include "local/support/ActionError.h"

#include <optional>

namespace velmorix::local {

// The engine's answer: run it, ask the person first, or refuse.
struct PermissionVerdict
{
    enum class Kind { Allow, Ask, Deny };

    Kind kind = Kind::Deny;
    // Who decided an Allow or Deny; never User.
    ApprovalSource by = ApprovalSource::Mode;
    // For Ask: whether "allow always in this folder" may be offered.
    bool canRemember = false;
    // For Deny: code Denied with the refusal's text.
    std::optional<ActionError> error;

    static PermissionVerdict allow(ApprovalSource source)
    {
        return {Kind::Allow, source, false, {}};
    }
    static PermissionVerdict ask(bool remember)
    {
        return {Kind::Ask, ApprovalSource::Mode, remember, {}};
    }
    static PermissionVerdict deny(ApprovalSource source, QString message)
    {
        return {Kind::Deny, source, false,
                ActionError(ActionError::Code::Denied, std::move(message))};
    }

    friend bool operator==(const PermissionVerdict &, const PermissionVerdict &) = default;
};

// A rule whose subject could match nothing.
struct PermissionRuleError : std::exception
{
    enum class Case { EmptySubject };
    Case kind = Case::EmptySubject;
    const char *what() const noexcept override { return "permission rule matches nothing"; }
    friend bool operator==(const PermissionRuleError &a, const PermissionRuleError &b)
    {
        return a.kind == b.kind;
    }
};

} // namespace velmorix::local
