#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace velmorix::chat {

// Puts `record` in place of the first entry with its id, or at the end when no entry has it, so
// a record told again later replaces its earlier state where it stands.
template <typename Record>
void upsertById(std::vector<Record> &records, Record record)
{
    const auto found = std::find_if(records.begin(), records.end(), [&record](const Record &entry) {
        return entry.id == record.id;
    });
    if (found != records.end())
        *found = std::move(record);
    else
        records.push_back(std::move(record));
}

} // namespace velmorix::chat
