#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace velmorix::kit {

// A searchable object a section hands to the global search, identified by `id`. Equal when all
// four fields are equal (two absent dates are equal, an absent and a present one are not).
struct SearchItem
{
    QString id;
    QString title;
    QString description;
    std::optional<QDateTime> updatedAt;

    friend bool operator==(const SearchItem &, const SearchItem &) = default;
};

} // namespace velmorix::kit
