#include "chat/markdown/MarkdownBlock.h"

namespace velmorix::chat {

// Out of line: the block tree is recursive, so these need MarkdownBlock complete.
bool MarkdownBlock::operator==(const MarkdownBlock &other) const = default;
bool MarkdownBlock::Quote::operator==(const Quote &other) const = default;
bool MarkdownList::operator==(const MarkdownList &other) const = default;
bool MarkdownList::Item::operator==(const Item &other) const = default;

} // namespace velmorix::chat
