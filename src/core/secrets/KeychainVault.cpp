#include "core/secrets/KeychainVault.h"

#include "core/crypto/Base64URL.h"
#include "core/json/JSONValue.h"
#include "core/secrets/KeychainBackend.h"
#include "core/secrets/KeychainStore.h"

#include <map>

namespace velmorix {

struct KeychainVault::Contents
{
    std::map<QString, QByteArray> entries;
    // Members that are no entry this program can read (not a string, not base64): kept as they
    // are, so that content written by another version survives our writes.
    std::map<QString, JSONValue> kept;
    // The whole item when it was no JSON object at all; set aside before it is replaced.
    std::optional<QByteArray> unreadable;

    bool has(const QString &name) const { return entries.contains(name) || kept.contains(name); }
    void erase(const QString &name)
    {
        entries.erase(name);
        kept.erase(name);
    }
};

namespace {

bool isReserved(const QString &account)
{
    // Never looked up or deleted as a per-entry item: that would read or erase the vault's own.
    return account == KeychainVault::combinedAccount || account == KeychainVault::setAsideAccount;
}

void throwUnlessSuccess(std::int32_t status)
{
    if (status != KeychainStatus::success)
        throw KeychainStore::Failure(status);
}

} // namespace

KeychainVault::KeychainVault(QString service, std::shared_ptr<KeychainBackend> backend)
    : m_service(std::move(service)), m_backend(std::move(backend))
{}

KeychainVault::~KeychainVault() = default;

QCoro::Task<std::optional<QByteArray>> KeychainVault::read(QString account, std::stop_token stop)
{
    const auto self = shared_from_this();
    const auto held = co_await m_lock.lock(stop);
    co_return co_await readLocked(std::move(account), std::move(stop));
}

QCoro::Task<> KeychainVault::write(QByteArray bytes, QString account, std::stop_token stop)
{
    const auto self = shared_from_this();
    const auto held = co_await m_lock.lock(stop);
    co_await writeLocked(std::move(bytes), std::move(account), std::move(stop));
}

QCoro::Task<> KeychainVault::remove(QString account, std::stop_token stop)
{
    const auto self = shared_from_this();
    const auto held = co_await m_lock.lock(stop);
    co_await load(stop);
    if (!isReserved(account)) {
        const std::int32_t status = co_await m_backend->remove(m_service, account, stop);
        if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound)
            throw KeychainStore::Failure(status);
    }
    if (!m_values->has(account))
        co_return;
    Contents copy = *m_values;
    copy.erase(account);
    co_await store(std::move(copy), std::move(stop));
}

QCoro::Task<QByteArray>
KeychainVault::readOrCreate(QString account, std::function<QByteArray()> make, std::stop_token stop)
{
    const auto self = shared_from_this();
    const auto held = co_await m_lock.lock(stop);
    if (auto existing = co_await readLocked(account, stop))
        co_return std::move(*existing);
    QByteArray made = make();
    co_await writeLocked(made, std::move(account), std::move(stop));
    co_return made;
}

QCoro::Task<std::optional<QByteArray>> KeychainVault::readLocked(QString account,
                                                                 std::stop_token stop)
{
    co_await load(stop);
    const auto found = m_values->entries.find(account);
    // A copy made here: QCoro 0.8 moves from an lvalue whose type is not the task's own.
    if (found != m_values->entries.end())
        co_return std::optional<QByteArray>(found->second);
    if (isReserved(account))
        co_return std::nullopt;

    // An entry kept in an item of its own moves into the combined item on first read.
    const KeychainReadResult single = co_await m_backend->read(m_service, account, stop);
    if (single.status == KeychainStatus::itemNotFound)
        co_return std::nullopt;
    throwUnlessSuccess(single.status);
    if (!single.bytes)
        co_return std::nullopt;
    Contents copy = *m_values;
    copy.erase(account);
    copy.entries.emplace(account, *single.bytes);
    co_await store(std::move(copy), stop);
    co_await m_backend->remove(m_service, account, std::move(stop));
    co_return single.bytes;
}

QCoro::Task<> KeychainVault::writeLocked(QByteArray bytes, QString account, std::stop_token stop)
{
    co_await load(stop);
    Contents copy = *m_values;
    copy.erase(account);
    copy.entries.emplace(account, std::move(bytes));
    co_await store(std::move(copy), stop);
    if (!isReserved(account))
        co_await m_backend->remove(m_service, account, std::move(stop));
}

QCoro::Task<> KeychainVault::load(std::stop_token stop)
{
    if (m_values)
        co_return;
    const KeychainReadResult result =
        co_await m_backend->read(m_service, combinedAccount.toString(), std::move(stop));
    if (result.status == KeychainStatus::itemNotFound) {
        m_values = std::make_unique<Contents>();
        co_return;
    }
    throwUnlessSuccess(result.status);
    m_values = std::make_unique<Contents>(decodeCombined(result.bytes.value_or(QByteArray())));
}

QCoro::Task<> KeychainVault::store(Contents contents, std::stop_token stop)
{
    if (contents.unreadable) {
        throwUnlessSuccess(co_await m_backend->write(*contents.unreadable, m_service,
                                                     setAsideAccount.toString(), stop));
        contents.unreadable.reset();
    }
    throwUnlessSuccess(co_await m_backend->write(encodeCombined(contents), m_service,
                                                 combinedAccount.toString(), std::move(stop)));
    m_values = std::make_unique<Contents>(std::move(contents));
}

QByteArray KeychainVault::encodeCombined(const Contents &contents)
{
    std::vector<JSONValue::Object::Member> members;
    members.reserve(contents.entries.size() + contents.kept.size());
    for (const auto &[name, bytes] : contents.entries)
        members.emplace_back(name, QString::fromLatin1(bytes.toBase64()));
    for (const auto &[name, value] : contents.kept)
        members.emplace_back(name, value);
    QByteArray json = JSONValue(JSONValue::Object(std::move(members))).encode();
    // Slashes are written escaped, as every earlier writer of this item did; in compact JSON a
    // "/" can only stand inside a string, where "\/" means the same.
    json.replace('/', "\\/");
    return json;
}

KeychainVault::Contents KeychainVault::decodeCombined(const QByteArray &bytes)
{
    Contents contents;
    if (bytes.isEmpty())
        return contents;
    JSONValue root;
    try {
        root = JSONValue::parseData(bytes);
    } catch (const JSONValue::Failure &) {
    }
    const JSONValue::Object *object = root.objectValue();
    if (object == nullptr) {
        contents.unreadable = bytes;
        return contents;
    }
    for (const auto &[name, value] : *object) {
        const std::optional<QString> text = value.stringValue();
        // Anything beyond ASCII becomes bytes outside the alphabet and is refused.
        const std::optional<QByteArray> decoded =
            text ? base64Decoded(text->toUtf8()) : std::nullopt;
        if (decoded)
            contents.entries.emplace(name, *decoded);
        else
            contents.kept.emplace(name, value);
    }
    return contents;
}

} // namespace velmorix
