#pragma once

#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

namespace velmorix {

class KeychainBackend;
class KeychainVault;

// The vaults of the process, one per service name, made on first use and kept until the
// registry goes. The application owns exactly one registry; tests make their own over an
// in-memory backend.
class KeychainVaultRegistry
{
public:
    using BackendFactory = std::function<std::shared_ptr<KeychainBackend>(const QString &service)>;

    // The platform's backend choice (makeKeychainBackend).
    KeychainVaultRegistry();
    explicit KeychainVaultRegistry(BackendFactory makeBackend);
    KeychainVaultRegistry(const KeychainVaultRegistry &) = delete;
    KeychainVaultRegistry &operator=(const KeychainVaultRegistry &) = delete;
    ~KeychainVaultRegistry();

    std::shared_ptr<KeychainVault> vault(const QString &service);

private:
    BackendFactory m_makeBackend;
    std::map<QString, std::shared_ptr<KeychainVault>> m_vaults;
};

} // namespace velmorix
