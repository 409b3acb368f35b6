#include "ui/conversation/FileChange.h"

#include <algorithm>

namespace velmorix::ui {

namespace {

qsizetype countOf(const std::vector<FileChange::Line> &lines, FileChange::Line::Kind kind)
{
    return std::count_if(lines.cbegin(), lines.cend(),
                         [kind](const FileChange::Line &line) { return line.kind == kind; });
}

} // namespace

qsizetype FileChange::addedCount() const
{
    return countOf(lines, Line::Kind::Added);
}

qsizetype FileChange::removedCount() const
{
    return countOf(lines, Line::Kind::Removed);
}

} // namespace velmorix::ui
