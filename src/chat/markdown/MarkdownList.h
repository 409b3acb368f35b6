#pragma once

#include <optional>
#include <vector>

namespace velmorix::chat {

class MarkdownBlock;

// A bullet list (no start) or an ordered list (the number of its first item).
struct MarkdownList
{
    struct Item
    {
        // Absent for an ordinary item; false for an open task, true for a done one.
        std::optional<bool> checked;
        // The item's content, parsed as a document of its own.
        std::vector<MarkdownBlock> blocks;

        // Defined where MarkdownBlock is complete.
        bool operator==(const Item &other) const;
    };

    std::optional<int> start;
    std::vector<Item> items;

    bool operator==(const MarkdownList &other) const;
};

} // namespace velmorix::chat
