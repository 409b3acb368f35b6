#include "ui/conversation/MediaItem.h"

namespace velmorix::ui {

QString MediaItem::State::hint() const
{
    if (const auto *failed = std::get_if<Failed>(&value))
        return failed->hint;
    return {};
}

} // namespace velmorix::ui
