#pragma once

#include "local/link/OutboxItem.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <vector>

namespace velmorix {
class ServerAddress;
}

namespace velmorix::local {

// The link's durable queue of outgoing messages: one private JSON file per message, named
// "<13-digit milliseconds>-<6-digit sequence>-<UUID>.json", so the directory listing alone gives
// the delivery order, across launches by time and within one by sequence. It knows nothing of
// the link: it stores, orders, expires and deletes. The disk work runs on a pool thread; every
// operation holds only values, so it may outlive the outbox.
class Outbox
{
public:
    explicit Outbox(QString directory) : m_directory(std::move(directory)) {}

    // One queue per server and signed-in user, below the storage folder's "outbox": the results
    // of one account's calls never go out over another account's link.
    static QString directoryFor(const QString &storageDirectory, const ServerAddress &server,
                                const QString &userID);

    const QString &directory() const { return m_directory; }

    // Writes the item atomically with 0600 (its folders 0700) and returns it. Throws
    // LocalStorageError; the sequence number is used up either way.
    QCoro::Task<OutboxItem> append(QString text, QDateTime expiresAt, QDateTime now);
    // The items still worth sending, in delivery order; expired, unreadable and undecodable
    // files are deleted on the way. Never fails: an unreadable folder lists nothing.
    QCoro::Task<std::vector<OutboxItem>> pending(QDateTime now) const;
    // Deletes a delivered item's file; a failure is left for the next listing.
    QCoro::Task<> remove(QString id) const;

private:
    QString m_directory;
    qint64 m_sequence = 0;
};

} // namespace velmorix::local
