#include "ui/conversation/ActivityState.h"

namespace velmorix::ui {

bool ActivityState::isEmpty() const
{
    return steps.empty() && !request && !systemPermission && changes.empty();
}

} // namespace velmorix::ui
