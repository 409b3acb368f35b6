#include "core/secrets/KeychainBackendChoice.h"

#include "core/secrets/MigratingKeychain.h"
#include "core/secrets/SealKeyProvider.h"
#include "core/secrets/SealedFileKeychain.h"
#include "core/secrets/SystemKeychain.h"

namespace velmorix {

std::shared_ptr<KeychainBackend>
makeKeychainBackend(const QString &, std::optional<QString> sealedDirectory,
                    std::shared_ptr<const SealKeyProvider> hardwareKeys, bool hasTeamIdentifier)
{
    auto system = std::make_shared<SystemKeychain>();
    if (!sealedDirectory)
        return system;
    auto sealed = SealedFileKeychain::create(std::move(*sealedDirectory), std::move(hardwareKeys));
    if (!sealed)
        return system;
    if (hasTeamIdentifier)
        return std::make_shared<MigratingKeychain>(std::move(system), std::move(sealed));
    return std::make_shared<MigratingKeychain>(std::move(sealed), std::move(system));
}

std::shared_ptr<KeychainBackend> makeKeychainBackend(const QString &service)
{
    return makeKeychainBackend(service, SealedFileKeychain::defaultDirectory(service), nullptr,
                               false);
}

} // namespace velmorix
