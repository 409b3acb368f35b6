#pragma once

#include "core/secrets/KeychainBackend.h"

namespace velmorix {

// The desktop's keychain: the Secret Service (gnome-keyring, KWallet, KeePassXC) through
// QtKeychain, one item per (service, account), never a plain-text fallback. Results become the
// keychain's status numbers; "not found" for an item that exists but stays locked (its unlock
// prompt dismissed or impossible) is reported as authFailed, so it is never taken for absent.
class SystemKeychain final : public KeychainBackend
{
public:
    QCoro::Task<KeychainReadResult> read(QString service, QString account,
                                         std::stop_token stop) override;
    QCoro::Task<std::int32_t> write(QByteArray bytes, QString service, QString account,
                                    std::stop_token stop) override;
    QCoro::Task<std::int32_t> remove(QString service, QString account,
                                     std::stop_token stop) override;
};

} // namespace velmorix
