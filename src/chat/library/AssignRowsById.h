#pragma once

#include <QtCore/QAbstractItemModel>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace velmorix::chat {

// Replaces the rows of a list model held in `rows` by `incoming` without a reset: the leading
// rows whose ids are unchanged stay and are signalled only where their value differs, the rest
// are removed and inserted. Gives whether anything changed. The model befriends this function,
// since row insertion and removal are protected.
template <typename Model, typename Row>
bool assignRowsById(Model &model, std::vector<Row> &rows, std::vector<Row> incoming)
{
    const std::size_t common = std::min(rows.size(), incoming.size());
    std::size_t kept = 0;
    while (kept < common && rows[kept].id == incoming[kept].id)
        ++kept;
    bool changed = false;
    for (std::size_t row = 0; row < kept; ++row) {
        if (rows[row] == incoming[row])
            continue;
        rows[row] = std::move(incoming[row]);
        Q_EMIT model.dataChanged(model.index(int(row)), model.index(int(row)));
        changed = true;
    }
    if (kept < rows.size()) {
        model.beginRemoveRows({}, int(kept), int(rows.size() - 1));
        rows.erase(rows.begin() + std::ptrdiff_t(kept), rows.end());
        model.endRemoveRows();
        changed = true;
    }
    if (kept < incoming.size()) {
        model.beginInsertRows({}, int(kept), int(incoming.size() - 1));
        std::move(incoming.begin() + std::ptrdiff_t(kept), incoming.end(),
                  std::back_inserter(rows));
        model.endInsertRows();
        changed = true;
    }
    return changed;
}

} // namespace velmorix::chat
