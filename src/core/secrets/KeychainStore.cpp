#include "core/secrets/KeychainStore.h"

#include "core/secrets/KeychainVault.h"
#include "core/secrets/KeychainVaultRegistry.h"

namespace velmorix {

KeychainStore::KeychainStore(KeychainVaultRegistry &vaults, QString service)
    : m_service(std::move(service)), m_vault(vaults.vault(m_service))
{}

QCoro::Task<std::optional<QByteArray>> KeychainStore::read(QString account,
                                                           std::stop_token stop) const
{
    return m_vault->read(std::move(account), std::move(stop));
}

QCoro::Task<> KeychainStore::write(QByteArray bytes, QString account, std::stop_token stop) const
{
    return m_vault->write(std::move(bytes), std::move(account), std::move(stop));
}

QCoro::Task<> KeychainStore::remove(QString account, std::stop_token stop) const
{
    return m_vault->remove(std::move(account), std::move(stop));
}

QCoro::Task<QByteArray> KeychainStore::readOrCreate(QString account,
                                                    std::function<QByteArray()> make,
                                                    std::stop_token stop) const
{
    return m_vault->readOrCreate(std::move(account), std::move(make), std::move(stop));
}

} // namespace velmorix
