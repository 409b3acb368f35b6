#include "core/secrets/MigratingKeychain.h"

namespace velmorix {

MigratingKeychain::MigratingKeychain(std::shared_ptr<KeychainBackend> primary,
                                     std::shared_ptr<KeychainBackend> earlier)
    : m_primary(std::move(primary)), m_earlier(std::move(earlier))
{}

QCoro::Task<KeychainReadResult> MigratingKeychain::read(QString service, QString account,
                                                        std::stop_token stop)
{
    KeychainReadResult fromPrimary = co_await m_primary->read(service, account, stop);
    if (fromPrimary.status != KeychainStatus::itemNotFound)
        co_return fromPrimary;

    const KeychainReadResult fromEarlier = co_await m_earlier->read(service, account, stop);
    switch (fromEarlier.status) {
    case KeychainStatus::success:
        if (!fromEarlier.bytes)
            co_return KeychainReadResult{KeychainStatus::itemNotFound, std::nullopt};
        m_refused.erase({service, account});
        // The earlier copy goes only once the primary holds the item.
        if (co_await m_primary->write(*fromEarlier.bytes, service, account, stop) ==
            KeychainStatus::success)
            co_await m_earlier->remove(service, account, stop);
        co_return fromEarlier;
    case KeychainStatus::userCanceled:
    case KeychainStatus::authFailed:
        m_refused.emplace(service, account);
        co_return KeychainReadResult{KeychainStatus::itemNotFound, std::nullopt};
    default:
        co_return KeychainReadResult{fromEarlier.status, std::nullopt};
    }
}

QCoro::Task<std::int32_t> MigratingKeychain::write(QByteArray bytes, QString service,
                                                   QString account, std::stop_token stop)
{
    const std::int32_t status = co_await m_primary->write(std::move(bytes), service, account, stop);
    if (status != KeychainStatus::success)
        co_return status;
    if (!m_refused.contains({service, account}))
        co_await m_earlier->remove(service, account, stop);
    co_return KeychainStatus::success;
}

QCoro::Task<std::int32_t> MigratingKeychain::remove(QString service, QString account,
                                                    std::stop_token stop)
{
    const std::int32_t fromEarlier = co_await m_earlier->remove(service, account, stop);
    const std::int32_t fromPrimary = co_await m_primary->remove(service, account, stop);
    if (fromEarlier == KeychainStatus::success || fromPrimary == KeychainStatus::success)
        co_return KeychainStatus::success;
    co_return fromPrimary;
}

} // namespace velmorix
