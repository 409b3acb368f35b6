#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace velmorix {

class KeychainBackend;
class SealKeyProvider;

// The backend of a new vault. With a hardware key store and a folder for the sealed files, the
// system keychain and the sealed files are joined in a MigratingKeychain: the system keychain
// first for a build signed by a registered team, the sealed files first otherwise. Without
// either, the system keychain serves alone.
std::shared_ptr<KeychainBackend>
makeKeychainBackend(const QString &service, std::optional<QString> sealedDirectory,
                    std::shared_ptr<const SealKeyProvider> hardwareKeys, bool hasTeamIdentifier);

// This platform's choice. Linux offers no key store whose private key cannot be copied out, and
// a key kept in a file beside the sealed files would protect nothing, so the Secret Service
// serves alone; nor is there a team signature to tell release builds apart.
std::shared_ptr<KeychainBackend> makeKeychainBackend(const QString &service);

} // namespace velmorix
