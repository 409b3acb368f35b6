#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// How the model list's keyboard highlight moves over the identifiers of its rows.
namespace velmorix::ui::modelpicker {

// The row highlighted when the list opens: the model in use, else the first; none when empty.
std::optional<QString> initialHighlight(const QStringList &ids,
                                        const std::optional<QString> &selectedID);
// The row a step of +1 or -1 reaches, clamped at both ends (no wrap). Without a highlight, or
// with one that names no row, down starts at the top and up at the bottom. None when empty.
std::optional<QString> step(const QStringList &ids, const std::optional<QString> &highlighted,
                            int delta);

} // namespace velmorix::ui::modelpicker
