#pragma once

#include <exception>

namespace velmorix {

// Raised by the token provider when no session can give an access token.
struct AccessTokenError : std::exception
{
    enum class Case { SignedOut };
    Case kind = Case::SignedOut;

    const char *what() const noexcept override { return "signed out"; }
    friend bool operator==(const AccessTokenError &, const AccessTokenError &) { return true; }
};

} // namespace velmorix
