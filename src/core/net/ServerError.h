#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <exception>
#include <optional>

namespace velmorix {

// The server refused a call: its status and what its reply body said about the refusal.
struct ServerError : std::exception
{
    int status = 0;
    // Machine-readable, such as an OAuth error name.
    std::optional<QString> code;
    // For the user: the server's own message, or the status text when it gave none. Never empty.
    QString message;
    // The field or object the refusal is about.
    std::optional<QString> target;
    // The whole reply body when it was JSON of any kind.
    std::optional<JSONValue> body;

    ServerError() = default;
    ServerError(int status, std::optional<QString> code, QString message,
                std::optional<QString> target, std::optional<JSONValue> body);

    // Reads a refusal's raw reply body; never fails, whatever the body holds. With an empty
    // body it gives the generic text of the status.
    static ServerError fromReply(int status, QByteArrayView body);
    // The user's text of a status when the server said nothing better.
    static QString statusText(int status);
    // A non-blank string unchanged, or an integral number below 2^53 as a decimal integer.
    static std::optional<QString> scalarText(const JSONValue &value);

    QString errorDescription() const { return message; }
    const char *what() const noexcept override { return "server refused the request"; }

    friend bool operator==(const ServerError &a, const ServerError &b)
    {
        return a.status == b.status && a.code == b.code && a.message == b.message &&
               a.target == b.target && a.body == b.body;
    }
};

} // namespace velmorix
