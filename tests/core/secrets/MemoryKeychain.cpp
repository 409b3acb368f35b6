#include "tests/core/secrets/MemoryKeychain.h"

#include "tests/support/CoroutineTesting.h"

using namespace Qt::StringLiterals;

namespace velmorix {

QCoro::Task<> MemoryKeychain::answerLater(std::stop_token stop)
{
    if (holds)
        co_await m_held.wait(std::move(stop));
    if (yields)
        co_await NextTurn{&m_context};
}

void MemoryKeychain::release()
{
    holds = false;
    m_held.wakeAll();
}

QCoro::Task<KeychainReadResult> MemoryKeychain::read(QString service, QString account,
                                                     std::stop_token stop)
{
    calls.append(u"read "_s + account);
    co_await answerLater(std::move(stop));
    if (const auto failure = readFailures.find(account); failure != readFailures.end())
        co_return KeychainReadResult{failure->second, std::nullopt};
    const auto found = items.find({service, account});
    if (found == items.end())
        co_return KeychainReadResult{KeychainStatus::itemNotFound, std::nullopt};
    co_return KeychainReadResult{KeychainStatus::success, found->second};
}

QCoro::Task<std::int32_t> MemoryKeychain::write(QByteArray bytes, QString service, QString account,
                                                std::stop_token stop)
{
    calls.append(u"write "_s + account);
    co_await answerLater(std::move(stop));
    if (const auto failure = writeFailures.find(account); failure != writeFailures.end())
        co_return failure->second;
    items[{service, account}] = bytes;
    co_return KeychainStatus::success;
}

QCoro::Task<std::int32_t> MemoryKeychain::remove(QString service, QString account,
                                                 std::stop_token stop)
{
    calls.append(u"remove "_s + account);
    co_await answerLater(std::move(stop));
    if (const auto failure = removeFailures.find(account); failure != removeFailures.end())
        co_return failure->second;
    co_return items.erase({service, account}) == 1 ? KeychainStatus::success
                                                   : KeychainStatus::itemNotFound;
}

std::optional<QByteArray> MemoryKeychain::item(const QString &service, const QString &account) const
{
    const auto found = items.find({service, account});
    if (found == items.end())
        return std::nullopt;
    return found->second;
}

} // namespace velmorix
