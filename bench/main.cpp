#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    velmorix::bench::RatioReporter reporter({
        {"BM_JSONValueParse", "BM_NlohmannParse"},
        {"BM_JSONValueEncode", "BM_NlohmannDump"},
        {"BM_MarkdownParse", "BM_MarkdownMd4cParse"},
        {"BM_MarkdownNestedQuotes", "BM_MarkdownMd4cNestedQuotes"},
        {"BM_ContentParseStreamed", "BM_ContentParseWhole"},
        {"BM_ConversationStreamLastTenth/iterations:2/manual_time",
         "BM_ConversationStreamFirstTenth/iterations:2/manual_time"},
        {"BM_ServerSentEventParse/4", "BM_ServerSentEventLineScan/4"},
        {"BM_ServerSentEventParse/64", "BM_ServerSentEventLineScan/64"},
        {"BM_ServerSentEventParse/16384", "BM_ServerSentEventLineScan/16384"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
