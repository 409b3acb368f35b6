#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix {

// What observers learn of a session.
struct SessionIdentity
{
    // The server's session identifier.
    QString sessionID;
    // This device's identifier at the server, once the device is bound.
    std::optional<QString> deviceID;

    friend bool operator==(const SessionIdentity &, const SessionIdentity &) = default;
};

// The sign-in state as the authenticator publishes it.
struct AuthState
{
    enum class Case {
        // A session exists.
        SignedIn,
        // No session, and none was lost: never signed in, or signed out by the user.
        SignedOut,
        // No session, because the server refused its refresh or the device proof failed.
        SignInRequired,
    };

    Case kind = Case::SignedOut;
    // SignedIn only.
    SessionIdentity identity;

    static AuthState signedIn(SessionIdentity identity)
    {
        return {Case::SignedIn, std::move(identity)};
    }
    static AuthState signedOut() { return {Case::SignedOut, {}}; }
    static AuthState signInRequired() { return {Case::SignInRequired, {}}; }

    friend bool operator==(const AuthState &a, const AuthState &b)
    {
        return a.kind == b.kind && (a.kind != Case::SignedIn || a.identity == b.identity);
    }
};

} // namespace velmorix
