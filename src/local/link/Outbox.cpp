#include "local/link/Outbox.h"

#include "core/crypto/Crypto.h"
#include "core/json/JSONValue.h"
#include "core/net/ServerAddress.h"
#include "core/secrets/PrivateFiles.h"
#include "local/support/LocalStorage.h"
#include "local/support/RunOffThread.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::local {

JSONValue OutboxItem::toJSON() const
{
    return JSONValue::object({{u"expires_at", double(expiresAt.toMSecsSinceEpoch()) / 1000.0},
                              {u"id", id},
                              {u"text", text}});
}

std::optional<OutboxItem> OutboxItem::fromJSON(const JSONValue &value)
{
    const std::optional<double> expiry = value[u"expires_at"].doubleValue();
    const std::optional<QString> id = value[u"id"].stringValue();
    const std::optional<QString> text = value[u"text"].stringValue();
    if (!expiry || !std::isfinite(*expiry) || std::fabs(*expiry) > 8.0e12 || !id || !text)
        return std::nullopt;
    return OutboxItem{
        *id, *text, QDateTime::fromMSecsSinceEpoch(qint64(std::round(*expiry * 1000.0)), Qt::UTC)};
}

namespace {

constexpr QStringView fileSuffix = u".json";

QString itemPath(const QString &directory, const QString &id)
{
    return QDir(directory).filePath(id + fileSuffix);
}

// The item in a file, or none when it is unreadable, undecodable, or names another file: its id
// must be the file's stem, so removing it by id removes this very file and nothing else.
std::optional<OutboxItem> readItem(const QString &directory, const QString &name)
{
    const privateFiles::ReadResult read = privateFiles::readWhole(QDir(directory).filePath(name));
    if (read.outcome != privateFiles::ReadResult::Outcome::Read)
        return std::nullopt;
    std::optional<OutboxItem> item;
    try {
        item = OutboxItem::fromJSON(JSONValue::parseData(read.bytes));
    } catch (const JSONValue::Failure &) {
        return std::nullopt;
    }
    if (!item || item->id + fileSuffix != name)
        return std::nullopt;
    return item;
}

std::vector<OutboxItem> listAndPrune(const QString &directory, const QDateTime &now)
{
    std::vector<OutboxItem> items;
    const QDir folder(directory);
    if (!folder.exists())
        return items;
    const QStringList names =
        folder.entryList({u"*.json"_s}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        std::optional<OutboxItem> item = readItem(directory, name);
        if (item && item->expiresAt > now) {
            items.push_back(std::move(*item));
            continue;
        }
        (void)privateFiles::remove(folder.filePath(name));
    }
    return items;
}

QCoro::Task<> write(QString path, JSONValue value)
{
    co_await localStorage::writeJSONFileOffThread(std::move(path), std::move(value));
}

QCoro::Task<std::vector<OutboxItem>> listOffThread(QString directory, QDateTime now)
{
    auto items = std::make_shared<std::vector<OutboxItem>>();
    std::function<void()> work = [directory, now, items] { *items = listAndPrune(directory, now); };
    co_await runOffThread(std::move(work));
    co_return std::vector<OutboxItem>(*items);
}

QCoro::Task<> removeOffThread(QString path)
{
    std::function<void()> work = [path] { (void)privateFiles::remove(path); };
    co_await runOffThread(std::move(work));
}

} // namespace

QString Outbox::directoryFor(const QString &storageDirectory, const ServerAddress &server,
                             const QString &userID)
{
    const QByteArray account = server.originText().toUtf8() + '\n' + userID.toUtf8();
    const QString digest = QString::fromLatin1(crypto::sha256(account).toHex());
    return QDir(storageDirectory).filePath(u"outbox/"_s + digest);
}

QCoro::Task<OutboxItem> Outbox::append(QString text, QDateTime expiresAt, QDateTime now)
{
    // Everything that touches the outbox happens before the first await.
    const qint64 sequence = ++m_sequence;
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString id = u"%1-%2-%3"_s.arg(now.toMSecsSinceEpoch(), 13, 10, QChar(u'0'))
                           .arg(sequence, 6, 10, QChar(u'0'))
                           .arg(uuid);
    OutboxItem item{id, std::move(text), std::move(expiresAt)};
    co_await write(itemPath(m_directory, id), item.toJSON());
    co_return OutboxItem(item);
}

QCoro::Task<std::vector<OutboxItem>> Outbox::pending(QDateTime now) const
{
    return listOffThread(m_directory, std::move(now));
}

QCoro::Task<> Outbox::remove(QString id) const
{
    return removeOffThread(itemPath(m_directory, id));
}

} // namespace velmorix::local
