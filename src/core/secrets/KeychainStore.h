#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace velmorix {

class KeychainVault;
class KeychainVaultRegistry;

// The program's one store of secrets: named byte entries under a service name. Copies share the
// vault of their service, which serialises every operation on it.
class KeychainStore
{
public:
    // A failure of the underlying store, with its status (KeychainStatus). No user text: the
    // caller decides what to show.
    struct Failure : std::exception
    {
        std::int32_t status;

        explicit Failure(std::int32_t code) : status(code) {}
        const char *what() const noexcept override { return "keychain failure"; }
    };

    KeychainStore(KeychainVaultRegistry &vaults, QString service);

    const QString &service() const { return m_service; }

    // These throw Failure, and CancellationError once `stop` is requested, also while they
    // wait for another operation or for the user to unlock the store; "account" is the entry's
    // name.
    QCoro::Task<std::optional<QByteArray>> read(QString account, std::stop_token stop) const;
    QCoro::Task<> write(QByteArray bytes, QString account, std::stop_token stop) const;
    // Deleting an entry that does not exist succeeds.
    QCoro::Task<> remove(QString account, std::stop_token stop) const;
    // The entry's bytes; when there is none, `make()` is stored and returned, all under one
    // hold of the vault's lock, so two callers at once never make two values.
    QCoro::Task<QByteArray> readOrCreate(QString account, std::function<QByteArray()> make,
                                         std::stop_token stop) const;

private:
    QString m_service;
    std::shared_ptr<KeychainVault> m_vault;
};

} // namespace velmorix
