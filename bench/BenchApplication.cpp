#include "bench/BenchApplication.h"

#include <QtGui/QGuiApplication>

namespace velmorix::bench {

void ensureApplication()
{
    // A GUI application, so that the pane's benchmarks can make windows, on the offscreen
    // platform. It is chosen by argument, not by QT_QPA_PLATFORM: the program-start benchmarks
    // start children that must not inherit it.
    static int argc = 3;
    static char name[] = "velmorix_bench";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char *argv[] = {name, platformOption, platform, nullptr};
    // Never destroyed: Qt Quick's own statics, torn down after main(), still reach it.
    static auto *application = new QGuiApplication(argc, argv);
    Q_UNUSED(application);
}

} // namespace velmorix::bench
