#include "core/secrets/KeychainStore.h"

#include "core/secrets/KeychainVault.h"
#include "core/secrets/KeychainVaultRegistry.h"

namespace velmorix {

KeychainStore::KeychainStore(KeychainVaultRegistry &vaults, QString service)
    : m_service(std::move(service)), m_vault(vaults.vault(m_service))
{}

QCoro::Task<std::optional<QByteArray>> KeychainStore::read(QString account) const
{
    return m_vault->read(std::move(account));
}

QCoro::Task<> KeychainStore::write(QByteArray bytes, QString account) const
{
    return m_vault->write(std::move(bytes), std::move(account));
}

QCoro::Task<> KeychainStore::remove(QString account) const
{
    return m_vault->remove(std::move(account));
}

QCoro::Task<QByteArray> KeychainStore::readOrCreate(QString account,
                                                    std::function<QByteArray()> make) const
{
    return m_vault->readOrCreate(std::move(account), std::move(make));
}

} // namespace velmorix
