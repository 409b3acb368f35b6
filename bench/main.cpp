#include "BenchRatios.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    velmorix::bench::RatioReporter reporter({
        {"BM_JSONValueParse", "BM_NlohmannParse"},
        {"BM_JSONValueEncode", "BM_NlohmannDump"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
