#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <stop_token>

namespace velmorix::local {

// The calls this computer has accepted, each kept until a redelivery of it can no longer be
// valid, in a private file that survives a restart: a call and its signed decision replayed after
// a restart would otherwise run a second time. Writes go whole, off the GUI thread, one at a time,
// in the order asked.
class SeenCalls
{
public:
    // Reads the file; one that is missing, unreadable or undecodable counts as empty (the next
    // write replaces it). Entries that ended by `now` are dropped.
    static QCoro::Task<std::unique_ptr<SeenCalls>> open(QString file, QDateTime now);

    bool contains(const QString &callID) const;
    // Forgets the entries whose time ended by `now` (in memory; the next write drops them too).
    void prune(const QDateTime &now);
    // Remembers the call at once and then writes the file; a failed write is given back as false
    // and leaves the call remembered in memory.
    QCoro::Task<bool> remember(QString callID, QDateTime until, std::stop_token stop);

    struct State;
    explicit SeenCalls(std::shared_ptr<State> state);
    ~SeenCalls();

private:
    // Shared with a running write, which may outlive the store.
    std::shared_ptr<State> m_state;
};

} // namespace velmorix::local
