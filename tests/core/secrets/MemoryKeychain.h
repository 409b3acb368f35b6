#pragma once

#include "core/async/WaiterList.h"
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
// `yields`, answers only after one turn of the event loop, as a real keychain would; with `holds`,
// only after release(), as a keychain waiting on an unlock prompt.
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
    bool holds = false;

    QCoro::Task<KeychainReadResult> read(QString service, QString account,
                                         std::stop_token stop) override;
    QCoro::Task<std::int32_t> write(QByteArray bytes, QString service, QString account,
                                    std::stop_token stop) override;
    QCoro::Task<std::int32_t> remove(QString service, QString account,
                                     std::stop_token stop) override;

    std::optional<QByteArray> item(const QString &service, const QString &account) const;
    // Lets every held call answer.
    void release();

private:
    QCoro::Task<> answerLater(std::stop_token stop);

    QObject m_context;
    WaiterList m_held;
};

} // namespace velmorix
