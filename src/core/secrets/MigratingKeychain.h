#pragma once

#include "core/secrets/KeychainBackend.h"

#include <QtCore/QString>

#include <memory>
#include <set>
#include <utility>

namespace velmorix {

// Two backends joined: reads and writes go to `primary`, and an item found only in `earlier` is
// moved over on its first read. Relies on the vault's lock for its two-step operations.
class MigratingKeychain final : public KeychainBackend
{
public:
    MigratingKeychain(std::shared_ptr<KeychainBackend> primary,
                      std::shared_ptr<KeychainBackend> earlier);

    QCoro::Task<KeychainReadResult> read(QString service, QString account,
                                         std::stop_token stop) override;
    QCoro::Task<std::int32_t> write(QByteArray bytes, QString service, QString account,
                                    std::stop_token stop) override;
    QCoro::Task<std::int32_t> remove(QString service, QString account,
                                     std::stop_token stop) override;

    const std::shared_ptr<KeychainBackend> &primary() const { return m_primary; }
    const std::shared_ptr<KeychainBackend> &earlier() const { return m_earlier; }

private:
    const std::shared_ptr<KeychainBackend> m_primary;
    const std::shared_ptr<KeychainBackend> m_earlier;
    // Items the earlier store refused to give: they read as missing, but a write to the primary
    // does not remove them there, since nothing of them has been moved over.
    std::set<std::pair<QString, QString>> m_refused;
};

} // namespace velmorix
