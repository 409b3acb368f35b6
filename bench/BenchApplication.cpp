#include "bench/BenchApplication.h"

#include <QtCore/QCoreApplication>

namespace velmorix::bench {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "velmorix_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

} // namespace velmorix::bench
