#include "local/checkpoints/StoredValues.h"

#include <cmath>

namespace velmorix::local {

JSONValue storedDate(const QDateTime &date)
{
    return JSONValue(static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0);
}

std::optional<QDateTime> dateFromStored(const JSONValue &value)
{
    const std::optional<double> seconds = value.doubleValue();
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(*seconds * 1000.0)),
                                          Qt::UTC);
}

std::optional<QStringList> strictStringArray(const JSONValue &value)
{
    const JSONValue::Array *array = value.arrayValue();
    if (!array)
        return std::nullopt;
    QStringList strings;
    for (const JSONValue &element : *array) {
        std::optional<QString> text = element.stringValue();
        if (!text)
            return std::nullopt;
        strings.append(std::move(*text));
    }
    return strings;
}

} // namespace velmorix::local
