#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// What a tool run worked on and produced; every part may be missing.
struct ToolDetail
{
    std::optional<QString> command;
    std::optional<QString> path;
    std::optional<QString> pattern;
    std::optional<QString> oldText;
    std::optional<QString> newText;
    std::optional<QStringList> items;
    std::optional<QString> output;
    std::optional<std::int64_t> exitCode;

    // Any JSON object gives a detail, even one with nothing usable; anything else none.
    static std::optional<ToolDetail> fromJSON(const JSONValue &json);

    // Each part from `newer` when it has one, else kept. An empty item list is a value.
    ToolDetail merging(const ToolDetail &newer) const;

    friend bool operator==(const ToolDetail &, const ToolDetail &) = default;
};

} // namespace velmorix::chat
