#pragma once

#include "core/secrets/KeychainBackend.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <map>
#include <utility>

namespace velmorix {

// A keychain in memory for tests. It records every call ("read secrets", "write device-key",
// "remove device-key"), answers scripted statuses per operation and account, and, with
// `yields`, answers only after one turn of the event loop, as a real keychain would.
class MemoryKeychain final : public KeychainBackend
{
public:
    using Key = std::pair<QString, QString>; // service, account

    std::map<Key, QByteArray> items;
    QStringList calls;
    std::map<QString, std::int32_t> readFailures;
    std::map<QString, std::int32_t> writeFailures;
    std::map<QString, std::int32_t> removeFailures;
    bool yields = false;

    QCoro::Task<KeychainReadResult> read(QString service, QString account) override;
    QCoro::Task<std::int32_t> write(QByteArray bytes, QString service, QString account) override;
    QCoro::Task<std::int32_t> remove(QString service, QString account) override;

    std::optional<QByteArray> item(const QString &service, const QString &account) const;

private:
    QCoro::Task<> answerLater();

    QObject m_context;
};

} // namespace velmorix
