#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix {

// One event of a server-sent event stream.
struct ServerSentEvent
{
    // "message" when the stream named none.
    QString event;
    // The data lines joined with "\n".
    QString data;
    // The last event identifier in force when the event was dispatched.
    std::optional<QString> id;

    friend bool operator==(const ServerSentEvent &, const ServerSentEvent &) = default;
};

} // namespace velmorix
