#pragma once

#include <QtCore/QList>

namespace velmorix::ui {

// The canned microphone levels of the demo screens: runs of 23, a wave between 0.08 and 0.88
// followed by three levels of near silence.
QList<double> demoLevels(int count);

} // namespace velmorix::ui
