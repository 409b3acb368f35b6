#pragma once

#include <QtCore/qobjectdefs.h>

#include <functional>
#include <utility>

namespace velmorix {

// The setter of a notifying property: stores `value` in `field` and emits `changed` on `object`
// only when the value differs from the one held, so an unchanged value never wakes a binding.
// Gives whether it changed.
template <typename Field, typename Value, typename Object, typename Signal>
bool assignNotifying(Field &field, Value &&value, Object *object, Signal changed)
{
    if (field == value)
        return false;
    field = std::forward<Value>(value);
    Q_EMIT std::invoke(changed, object);
    return true;
}

} // namespace velmorix
