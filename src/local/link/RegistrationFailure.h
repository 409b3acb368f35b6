#pragma once

#include <exception>

namespace velmorix::local {

// The one error registration throws.
struct RegistrationFailure : std::exception
{
    enum class Case {
        Rejected,
        SignedOut,
        Forbidden,
        UpdateRequired,
        Unreachable,
        MalformedResponse
    };

    Case kind = Case::Unreachable;
    // The HTTP status of Rejected; 0 otherwise.
    int status = 0;

    explicit RegistrationFailure(Case which, int code = 0) : kind(which), status(code) {}
    const char *what() const noexcept override { return "device registration failed"; }
    friend bool operator==(const RegistrationFailure &a, const RegistrationFailure &b)
    {
        return a.kind == b.kind && a.status == b.status;
    }
};

} // namespace velmorix::local
