#pragma once

#include <QtCore/QString>

#include <exception>

namespace velmorix::local {

// Why a call's access decision was refused; the raw value goes into the journal.
struct AccessDecisionFailure : std::exception
{
    enum class Case {
        Missing,
        Malformed,
        Algorithm,
        UnknownKey,
        Signature,
        Issuer,
        Audience,
        Call,
        Action,
        Workspace,
        Arguments,
        Expired,
        NotYetValid,
    };

    Case kind = Case::Malformed;

    explicit AccessDecisionFailure(Case which) : kind(which) {}
    const char *what() const noexcept override { return "access decision refused"; }
    friend bool operator==(const AccessDecisionFailure &a, const AccessDecisionFailure &b)
    {
        return a.kind == b.kind;
    }
};

// "missing", "malformed", "algorithm", "unknownKey", … : the case names.
QString rawValue(AccessDecisionFailure::Case kind);

} // namespace velmorix::local
