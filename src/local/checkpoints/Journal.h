#pragma once

#include "local/checkpoints/JournalEntry.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <memory>
#include <stop_token>
#include <vector>

namespace velmorix::local {

// The daily journal of local actions: one JSON line per finished call in "YYYY-MM-DD.jsonl" of
// the entry's day in the given time zone, files 0600 in a 0700 folder, only ever appended to.
// Appends and reads take the journal's first-in-first-out lock and touch the disk on a pool
// thread, so lines never interleave and the GUI thread never reads a day file.
class Journal
{
public:
    Journal(QString directory, QTimeZone zone);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // The file the entry of `date` goes to.
    QString dayFile(const QDateTime &date) const;

    // Fails with LocalStorageError (and CancellationError while waiting for the lock).
    QCoro::Task<> append(JournalEntry entry, std::stop_token stop);
    // At most `limit` entries, newest first; lines that do not decode are passed over. Never
    // fails but for CancellationError while waiting.
    QCoro::Task<std::vector<JournalEntry>> recent(int limit, std::stop_token stop);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace velmorix::local
