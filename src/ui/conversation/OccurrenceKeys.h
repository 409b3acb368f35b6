#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace velmorix::ui {

// Unique keys for a keyed list whose identifiers may repeat: the server does not promise unique
// ids within a message, and a keyed view would otherwise merge or drop repeated elements. The
// first occurrence of an id keys by the id itself; each repeat by the id, "#" and its repeat
// number (1, 2, …), skipping any key the list already uses, so no two keys are ever equal.
QStringList keyedByOccurrence(const QStringList &ids);

// The keys of values identified by their `id`, in order.
template <typename Value>
QStringList keyedByOccurrence(const std::vector<Value> &values)
{
    QStringList ids;
    ids.reserve(qsizetype(values.size()));
    for (const Value &value : values)
        ids.append(value.id);
    return keyedByOccurrence(ids);
}

} // namespace velmorix::ui
