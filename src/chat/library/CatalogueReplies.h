#pragma once

#include "core/json/JSONValue.h"
#include "core/net/APIError.h"
#include "core/net/ServerAddress.h"

#include <QtCore/QString>

#include <algorithm>
#include <optional>
#include <vector>

// How the chat library's services read their replies; shared by the services only.

namespace velmorix::chat {

// A bare JSON array of records in the server's order, elements that give no record left out.
// Any other reply, an object that wraps an array included, is malformed.
template <typename Record>
std::vector<Record> recordsFromArray(const JSONValue &reply)
{
    const JSONValue::Array *elements = reply.arrayValue();
    if (!elements)
        throw APIError::malformedResponse();
    std::vector<Record> records;
    records.reserve(elements->size());
    for (const JSONValue &element : *elements) {
        if (std::optional<Record> record = Record::fromJSON(element))
            records.push_back(std::move(*record));
    }
    return records;
}

// The one record a reply must give.
template <typename Record>
Record requiredRecord(const JSONValue &reply)
{
    std::optional<Record> record = Record::fromJSON(reply);
    if (!record)
        throw APIError::malformedResponse();
    return std::move(*record);
}

// Pages count from 1; anything smaller asks for the first.
inline std::vector<QueryItem> pageQuery(int page)
{
    return {{QStringLiteral("page"), QString::number(std::max(page, 1))}};
}

} // namespace velmorix::chat
