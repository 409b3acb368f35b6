#include "local/link/WebSocketDeviceTransport.h"

#include "local/link/WebSocketDeviceConnection.h"

namespace velmorix::local {

std::shared_ptr<DeviceConnection> WebSocketDeviceTransport::connect(const QUrl &url,
                                                                    const QString &token)
{
    return std::make_shared<WebSocketDeviceConnection>(url, token);
}

} // namespace velmorix::local
