#pragma once

#include "core/async/AsyncMutex.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace velmorix {

class KeychainBackend;

// All entries of one service, kept in one item of the backend (the combined item, account
// "secrets": a JSON object of entry name to standard base64), with a copy in memory after the
// first load. Each operation holds the vault's lock across all its backend calls, so operations
// that interleave at their awaits still apply one after another. Operations throw
// KeychainStore::Failure; on any failure the copy in memory stays as it was. Each gives up with
// CancellationError once its stop is requested, whether it waits for the lock or the backend
// (an unlock prompt may wait on the user for minutes); the copy in memory then stays as it was
// too.
class KeychainVault final : public std::enable_shared_from_this<KeychainVault>
{
public:
    static constexpr QStringView combinedAccount = u"secrets";
    // Where combined content that cannot be read is set aside before the item is replaced.
    static constexpr QStringView setAsideAccount = u"secrets.unreadable";

    KeychainVault(QString service, std::shared_ptr<KeychainBackend> backend);
    ~KeychainVault();

    const QString &service() const { return m_service; }

    QCoro::Task<std::optional<QByteArray>> read(QString account, std::stop_token stop);
    QCoro::Task<> write(QByteArray bytes, QString account, std::stop_token stop);
    QCoro::Task<> remove(QString account, std::stop_token stop);
    QCoro::Task<QByteArray> readOrCreate(QString account, std::function<QByteArray()> make,
                                         std::stop_token stop);

private:
    struct Contents;

    QCoro::Task<> load(std::stop_token stop);
    QCoro::Task<std::optional<QByteArray>> readLocked(QString account, std::stop_token stop);
    QCoro::Task<> writeLocked(QByteArray bytes, QString account, std::stop_token stop);
    // Writes `contents` as the combined item and makes it the copy in memory.
    QCoro::Task<> store(Contents contents, std::stop_token stop);
    static Contents decodeCombined(const QByteArray &bytes);
    static QByteArray encodeCombined(const Contents &contents);

    const QString m_service;
    const std::shared_ptr<KeychainBackend> m_backend;
    AsyncMutex m_lock;
    // Absent until the first successful load.
    std::unique_ptr<Contents> m_values;
};

} // namespace velmorix
