#pragma once

#include "chat/markdown/MarkdownBlock.h"

#include <string>
#include <vector>

namespace velmorix::chat {

// A compact, unambiguous rendering of a block tree, so that a table of cases reads at a glance
// and a failure shows what differs: "h2 'x'", "p 'a\\nb'", "ul[item(p 'a'); done(p 'b')]", ...
std::string describe(const std::vector<MarkdownBlock> &blocks);

} // namespace velmorix::chat
