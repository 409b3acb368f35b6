#include "ui/composer/ModelPickerNavigation.h"

#include <algorithm>

namespace velmorix::ui::modelpicker {

std::optional<QString> initialHighlight(const QStringList &ids,
                                        const std::optional<QString> &selectedID)
{
    if (selectedID)
        return selectedID;
    if (ids.isEmpty())
        return std::nullopt;
    return ids.first();
}

std::optional<QString> step(const QStringList &ids, const std::optional<QString> &highlighted,
                            int delta)
{
    if (ids.isEmpty())
        return std::nullopt;
    const qsizetype current = highlighted ? ids.indexOf(*highlighted) : -1;
    if (current < 0)
        return delta > 0 ? ids.first() : ids.last();
    const qsizetype target = std::clamp<qsizetype>(current + delta, 0, ids.size() - 1);
    return ids.at(target);
}

} // namespace velmorix::ui::modelpicker
