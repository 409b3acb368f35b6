#pragma once

#include "core/net/ServerAddress.h"
#include "local/link/DeviceRecord.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <stop_token>

namespace velmorix {
class AccessTokenProviding;
class HTTPTransport;
} // namespace velmorix

namespace velmorix::local {

// Makes this computer a device of the server: one POST to "/api/v1/devices" (two when the first
// token is refused), straight through the HTTP transport. Holds no state of its own.
class DeviceRegistrar
{
public:
    static constexpr std::chrono::milliseconds requestTimeout{30'000};

    DeviceRegistrar(ServerAddress server, std::shared_ptr<HTTPTransport> http,
                    std::shared_ptr<AccessTokenProviding> tokens);

    // Throws RegistrationFailure, or CancellationError once stop is requested.
    QCoro::Task<DeviceRecord> registerDevice(DeviceDescription description, QString publicKey,
                                             std::stop_token stop) const;

    const ServerAddress &server() const { return m_server; }

private:
    ServerAddress m_server;
    std::shared_ptr<HTTPTransport> m_http;
    std::shared_ptr<AccessTokenProviding> m_tokens;
};

} // namespace velmorix::local
