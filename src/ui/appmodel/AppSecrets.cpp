#include "ui/appmodel/AppSecrets.h"

#include "core/auth/DeviceKey.h"
#include "core/auth/KeychainSessionStore.h"
#include "core/net/ServerAddress.h"
#include "core/secrets/KeychainStore.h"

namespace velmorix::ui {

AppSecrets AppSecrets::keychain(KeychainVaultRegistry &vaults, QString service)
{
    const KeychainStore store(vaults, std::move(service));
    return AppSecrets{
        .sessionStore =
            [store](const ServerAddress &server) {
                return std::make_shared<KeychainSessionStore>(store, server);
            },
        .deviceKey =
            [store] { return DeviceKey::loadOrCreate(store, DeviceKey::account.toString()); },
    };
}

} // namespace velmorix::ui
