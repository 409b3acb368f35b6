#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QByteArrayView>

namespace velmorix {

// A reply body as the client hands it to a reader: an empty body reads as null.
inline JSONValue replyBody(const char *body)
{
    const QByteArrayView bytes(body);
    return bytes.isEmpty() ? JSONValue() : JSONValue::parseData(bytes);
}

} // namespace velmorix
