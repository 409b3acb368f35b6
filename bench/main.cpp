#include "BenchRatios.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    velmorix::bench::RatioReporter reporter({
        {"BM_JSONValueParse", "BM_NlohmannParse"},
        {"BM_JSONValueEncode", "BM_NlohmannDump"},
        {"BM_MarkdownParse", "BM_MarkdownMd4cParse"},
        {"BM_MarkdownNestedQuotes", "BM_MarkdownMd4cNestedQuotes"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
