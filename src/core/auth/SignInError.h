#pragma once

#include "core/net/ConnectionFailure.h"

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace velmorix {

// Every failure of the browser sign-in and of the OAuth requests, with the text the user sees.
struct SignInError : std::exception
{
    enum class Case {
        // The authorization server answered the browser with an error.
        Denied,
        // A token, refresh or revocation request got a non-success status.
        Rejected,
        // The request did not reach the server.
        Connection,
        // The user closed the browser sign-in.
        Cancelled,
        // The callback is not this client's redirect address.
        InvalidCallback,
        // The callback carries no state or another state than the request's.
        StateMismatch,
        // The callback carries neither an error nor a code.
        MissingCode,
        // The token response is unreadable.
        InvalidResponse,
        // A sign-in is already running.
        AlreadyInProgress,
        // Storing the session failed.
        Storage,
        // The browser sign-in failed to open or failed otherwise.
        Presentation,
    };

    Case kind = Case::Presentation;
    // Denied and Rejected: the OAuth error code and the server's description.
    QString code;
    std::optional<QString> description;
    // Connection only.
    ConnectionFailure failure = ConnectionFailure::Unreachable;

    SignInError() = default;
    explicit SignInError(Case kind) : kind(kind) {}

    static SignInError denied(QString code, std::optional<QString> description);
    static SignInError rejected(QString code, std::optional<QString> description);
    static SignInError connection(ConnectionFailure failure);

    QString errorDescription() const;
    const char *what() const noexcept override { return "sign-in failure"; }

    // Same case and equal payloads.
    friend bool operator==(const SignInError &a, const SignInError &b);
};

} // namespace velmorix
