#include "core/auth/KeychainSessionStore.h"

#include "core/net/ServerAddress.h"

using namespace Qt::StringLiterals;

namespace velmorix {

KeychainSessionStore::KeychainSessionStore(KeychainStore keychain, const ServerAddress &server)
    : m_keychain(std::move(keychain)), m_account(u"session@"_s + server.originText())
{}

QCoro::Task<std::optional<AuthSession>> KeychainSessionStore::load()
{
    // Nothing of this store is touched after the first await: it may be gone by then.
    const auto stored = co_await m_keychain.read(m_account, {});
    if (!stored)
        co_return std::nullopt;
    co_return AuthSession::decode(*stored);
}

QCoro::Task<> KeychainSessionStore::save(AuthSession session)
{
    co_await m_keychain.write(session.encode(), m_account, {});
}

QCoro::Task<> KeychainSessionStore::clear()
{
    co_await m_keychain.remove(m_account, {});
}

} // namespace velmorix
