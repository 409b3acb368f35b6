#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <chrono>
#include <limits>
#include <optional>
#include <utility>

namespace velmorix {

// One HTTP request as the transport sends it, built by the API client and the OAuth client.
// The transport adds nothing to it.
struct HTTPRequest
{
    static constexpr std::chrono::milliseconds defaultTimeout{60'000};
    // The longest time-out the transport's timer holds (about 24.8 days); a longer one waits
    // this long.
    static constexpr std::chrono::milliseconds longestTimeout{std::numeric_limits<int>::max()};

    QByteArray method = "GET";
    QUrl url;
    // In the order set; names as given.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // None sends no body at all; an empty one sends "Content-Length: 0".
    std::optional<QByteArray> body;
    // How long the exchange may go without any byte moving, either way, before it fails as
    // timed out. A stream that keeps sending is never cut. Zero or less leaves no idle time at
    // all: the exchange fails as timed out at once, before anything is sent.
    std::chrono::milliseconds timeout = defaultTimeout;

    // Replaces every header of that name (names compare case-insensitively).
    void setHeader(QByteArrayView name, QByteArray value);
    // The value of the first header of that name; null when absent.
    QByteArray header(QByteArrayView name) const;

    friend bool operator==(const HTTPRequest &, const HTTPRequest &) = default;
};

} // namespace velmorix
