#pragma once

#include "local/checkpoints/DiffLine.h"

#include <QtCore/QStringView>

#include <span>
#include <vector>

namespace velmorix::local {

// The edit script from old lines to new lines: the line diff without copying any text. Each step
// names a line of the old list (context, removed) or of the new list (added).
struct LineStep
{
    DiffLine::Kind kind = DiffLine::Kind::Context;
    qsizetype index = 0;
};

// Lines compare under canonical equivalence. The common head and tail are taken first; the middle
// goes through Myers' greedy search over integer line ids, which gives up (all removed, then all
// added) when the middles' product, or the diagonals it visits and keeps, pass TextDiff::budget.
std::vector<LineStep> lineScript(std::span<const QStringView> oldLines,
                                 std::span<const QStringView> newLines);

} // namespace velmorix::local
