#include "ui/conversation/OccurrenceKeys.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace velmorix::ui {

QStringList keyedByOccurrence(const QStringList &ids)
{
    // Every id is reserved up front, so a repeat's key never takes an id that comes later.
    QSet<QString> taken(ids.cbegin(), ids.cend());
    QSet<QString> seen;
    QHash<QString, qsizetype> repeats;
    QStringList keys;
    keys.reserve(ids.size());
    for (const QString &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            keys.append(id);
            continue;
        }
        qsizetype &repeat = repeats[id];
        QString key;
        do {
            key = id + u'#' + QString::number(++repeat);
        } while (taken.contains(key));
        taken.insert(key);
        keys.append(key);
    }
    return keys;
}

} // namespace velmorix::ui
