#pragma once

#include "core/auth/SessionStoring.h"
#include "core/secrets/KeychainStore.h"

#include <QtCore/QString>

namespace velmorix {

class ServerAddress;

// The session of one server as the keychain entry "session@" followed by the server's origin,
// so sessions of different servers never mix. Store failures pass through as
// KeychainStore::Failure; a stored session that cannot be decoded reads as none and stays until
// the next save or clear.
class KeychainSessionStore final : public SessionStoring
{
public:
    KeychainSessionStore(KeychainStore keychain, const ServerAddress &server);

    const QString &account() const { return m_account; }

    QCoro::Task<std::optional<AuthSession>> load() override;
    QCoro::Task<> save(AuthSession session) override;
    QCoro::Task<> clear() override;

private:
    KeychainStore m_keychain;
    QString m_account;
};

} // namespace velmorix
