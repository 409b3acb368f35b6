#pragma once

#include <QtCore/QString>

namespace velmorix {

struct TransportError;

// Why the server could not be reached or heard, in the terms the user is shown.
enum class ConnectionFailure {
    // No network on this computer.
    Offline,
    // The server did not answer in time.
    TimedOut,
    // The connection broke during the exchange.
    Lost,
    // The server is unreachable, or answered nothing usable.
    Unreachable,
};

// The user's text of each failure.
QString connectionFailureMessage(ConnectionFailure failure);
// The failure a transport error stands for. Not asked for a cancelled transfer.
ConnectionFailure connectionFailure(const TransportError &error);
// Whether the transfer was cancelled rather than failed: such an error reaches callers as a
// CancellationError, never as a connection failure.
bool isCancelledTransfer(const TransportError &error);

} // namespace velmorix
