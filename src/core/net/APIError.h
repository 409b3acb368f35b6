#pragma once

#include "core/net/ConnectionFailure.h"
#include "core/net/ServerError.h"

#include <QtCore/QString>

#include <exception>
#include <optional>
#include <variant>

namespace velmorix {

// Every failure of a call to the server as the rest of the program sees it. A cancelled call is
// never one of these: it surfaces as CancellationError.
class APIError : public std::exception
{
public:
    // A successful reply whose body is not the JSON that was expected.
    struct MalformedResponse
    {
        friend bool operator==(const MalformedResponse &, const MalformedResponse &) = default;
    };
    using Case = std::variant<ServerError, ConnectionFailure, MalformedResponse>;

    static APIError server(ServerError error) { return APIError(Case(std::move(error))); }
    static APIError connection(ConnectionFailure failure) { return APIError(Case(failure)); }
    static APIError malformedResponse() { return APIError(Case(MalformedResponse())); }

    const Case &value() const { return m_value; }
    // The refusal of a server case; nullptr for the others.
    const ServerError *serverError() const { return std::get_if<ServerError>(&m_value); }
    std::optional<ConnectionFailure> connectionFailure() const;
    bool isMalformedResponse() const { return std::holds_alternative<MalformedResponse>(m_value); }

    // The default text for the user.
    QString errorDescription() const;
    const char *what() const noexcept override { return "server call failed"; }

    friend bool operator==(const APIError &a, const APIError &b) { return a.m_value == b.m_value; }

private:
    explicit APIError(Case value) : m_value(std::move(value)) {}

    Case m_value;
};

} // namespace velmorix
