#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>

namespace velmorix::local {

// What a rollback did, path by path; a path is in at most one of the three.
struct RollbackReport
{
    // Written back with their original bytes, in the order handled (last entry first).
    QStringList restored;
    // Deleted because the turn had created them.
    QStringList removed;
    // Left as they are, with the Russian text of why.
    std::map<QString, QString> failed;

    friend bool operator==(const RollbackReport &, const RollbackReport &) = default;
};

} // namespace velmorix::local
