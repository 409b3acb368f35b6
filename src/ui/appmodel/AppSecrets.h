#pragma once

#include "core/auth/Authenticator.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace velmorix {
class KeychainVaultRegistry;
class ServerAddress;
class SessionStoring;
} // namespace velmorix

namespace velmorix::ui {

// The two secret factories a service stack needs. Nothing is read until one of them is called,
// so making the app model reads no secret.
struct AppSecrets
{
    // The keychain service the program keeps its secrets under.
    static constexpr QStringView serviceName = u"ru.velmorix.mac";

    // The session store of one server; each server keeps its own session.
    std::function<std::shared_ptr<SessionStoring>(const ServerAddress &)> sessionStore;
    // Loads the installation's signing key, or makes and stores one.
    Authenticator::DeviceKeySource deviceKey;

    // Both over the keychain store of `service` in `vaults`: a KeychainSessionStore per server
    // and the device key under the entry "device-key".
    static AppSecrets keychain(KeychainVaultRegistry &vaults, QString service);
};

} // namespace velmorix::ui
