#pragma once

#include "core/net/HTTPTransport.h"

#include <memory>

class QNetworkAccessManager;

namespace velmorix {

// The HTTP transport over Qt's QNetworkAccessManager, made stateless: no cookies kept or sent,
// no cache, no stored or reused credentials, redirects never followed. Time-outs are inactivity
// time-outs: the exchange fails only after a request's whole time-out passes without a byte
// moving either way. A body that ends short of its Content-Length fails as a lost connection.
// Lives on the thread that creates it, and is used there.
class NetworkAccessTransport final : public HTTPTransport
{
public:
    enum class Proxy {
        // The system's proxy settings (the environment's http_proxy and the like).
        System,
        // Straight to the server: for tests against a local server.
        None,
    };

    explicit NetworkAccessTransport(Proxy proxy = Proxy::System);
    ~NetworkAccessTransport() override;
    NetworkAccessTransport(const NetworkAccessTransport &) = delete;
    NetworkAccessTransport &operator=(const NetworkAccessTransport &) = delete;

    QCoro::Task<HTTPResponse> send(HTTPRequest request, std::stop_token stop) override;
    AsyncStream<HTTPStreamPart> stream(HTTPRequest request) override;

private:
    // Shared with every running exchange, so one that outlives the transport stays safe.
    std::shared_ptr<QNetworkAccessManager> m_manager;
};

} // namespace velmorix
