#include "local/environment/ScreenActions.h"

namespace velmorix::local {

bool ScreenActions::isScreenAction(const QString &action)
{
    return action.startsWith(QLatin1String("screen_"));
}

} // namespace velmorix::local
