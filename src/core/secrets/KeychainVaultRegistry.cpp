#include "core/secrets/KeychainVaultRegistry.h"

#include "core/secrets/KeychainBackendChoice.h"
#include "core/secrets/KeychainVault.h"

namespace velmorix {

KeychainVaultRegistry::KeychainVaultRegistry()
    : KeychainVaultRegistry([](const QString &service) { return makeKeychainBackend(service); })
{}

KeychainVaultRegistry::KeychainVaultRegistry(BackendFactory makeBackend)
    : m_makeBackend(std::move(makeBackend))
{}

KeychainVaultRegistry::~KeychainVaultRegistry() = default;

std::shared_ptr<KeychainVault> KeychainVaultRegistry::vault(const QString &service)
{
    const auto found = m_vaults.find(service);
    if (found != m_vaults.end())
        return found->second;
    auto made = std::make_shared<KeychainVault>(service, m_makeBackend(service));
    m_vaults.emplace(service, made);
    return made;
}

} // namespace velmorix
