#pragma once

#include "local/link/DeviceTransport.h"

namespace velmorix::local {

// Device connections over QWebSocket, each its own socket on the calling thread.
class WebSocketDeviceTransport final : public DeviceTransport
{
public:
    std::shared_ptr<DeviceConnection> connect(const QUrl &url, const QString &token) override;
};

} // namespace velmorix::local
