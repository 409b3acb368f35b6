#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    velmorix::bench::RatioReporter reporter({
        {"BM_JSONValueParse", "BM_NlohmannParse"},
        // 1,000 runs of /bin/true through the command runner against a bare spawn and wait.
        {"BM_CommandRunnerTrue/iterations:1000", "BM_PosixSpawnTrue/iterations:1000"},
        {"BM_JSONValueEncode", "BM_NlohmannDump"},
        {"BM_MarkdownParse", "BM_MarkdownMd4cParse"},
        {"BM_MarkdownNestedQuotes", "BM_MarkdownMd4cNestedQuotes"},
        // The text diff against a plain split of the same bytes into lines.
        {"BM_TextDiffDisjoint", "BM_TextDiffDisjointSplit"},
        {"BM_TextDiffOneAgainstMany", "BM_TextDiffOneAgainstManySplit"},
        {"BM_TextDiffOnePercent", "BM_TextDiffOnePercentSplit"},
        // A 1 MB reply streamed in pieces of four characters: the time per piece at the end over
        // that at the start, and at the end over one whole parse of a mixed reply.
        {"BM_MarkdownStreamLastTenth/mixed/iterations:2/manual_time",
         "BM_MarkdownStreamFirstTenth/mixed/iterations:2/manual_time"},
        {"BM_MarkdownStreamLastTenth/fence/iterations:2/manual_time",
         "BM_MarkdownStreamFirstTenth/fence/iterations:2/manual_time"},
        {"BM_MarkdownStreamLastTenth/paragraph/iterations:2/manual_time",
         "BM_MarkdownStreamFirstTenth/paragraph/iterations:2/manual_time"},
        {"BM_MarkdownStreamLastTenth/mixed/iterations:2/manual_time", "BM_MarkdownParse"},
        // Inline Markdown of the same length: hostile markers over prose.
        {"BM_InlineMarkdown/nested_emphasis", "BM_InlineMarkdown/prose"},
        {"BM_InlineMarkdown/brackets", "BM_InlineMarkdown/prose"},
        {"BM_InlineMarkdown/backticks", "BM_InlineMarkdown/prose"},
        {"BM_InlineMarkdown/open_links", "BM_InlineMarkdown/prose"},
        {"BM_ContentParseStreamed", "BM_ContentParseWhole"},
        // Replies a model got wrong over an ordinary one, parsed whole and streamed.
        {"BM_ContentReplyWhole/unclosed_links", "BM_ContentReplyWhole/plain"},
        {"BM_ContentReplyWhole/unclosed_tags", "BM_ContentReplyWhole/plain"},
        {"BM_ContentReplyWhole/cutting_tags", "BM_ContentReplyWhole/plain"},
        {"BM_ContentReplyWhole/open_reasoning", "BM_ContentReplyWhole/plain"},
        {"BM_ContentReplyWhole/open_lines", "BM_ContentReplyWhole/plain"},
        {"BM_ContentReplyStreamed/unclosed_links", "BM_ContentReplyStreamed/plain"},
        {"BM_ContentReplyStreamed/unclosed_tags", "BM_ContentReplyStreamed/plain"},
        {"BM_ContentReplyStreamed/cutting_tags", "BM_ContentReplyStreamed/plain"},
        {"BM_ContentReplyStreamed/open_reasoning", "BM_ContentReplyStreamed/plain"},
        {"BM_ContentReplyStreamed/open_lines", "BM_ContentReplyStreamed/plain"},
        {"BM_ConversationStreamLastTenth/iterations:2/manual_time",
         "BM_ConversationStreamFirstTenth/iterations:2/manual_time"},
        // A 1 MB reply streamed into the rows over 1,000 messages: the last tenth over the
        // first, and with the rows over without them.
        {"BM_RowsStream/mixed_last/iterations:1/manual_time",
         "BM_RowsStream/mixed_first/iterations:1/manual_time"},
        {"BM_RowsStream/mixed_rows/iterations:1/manual_time",
         "BM_RowsStream/mixed_bare/iterations:1/manual_time"},
        {"BM_RowsStream/code_fence_last/iterations:1/manual_time",
         "BM_RowsStream/code_fence_first/iterations:1/manual_time"},
        {"BM_RowsStream/code_fence_rows/iterations:1/manual_time",
         "BM_RowsStream/code_fence_bare/iterations:1/manual_time"},
        {"BM_RowsStream/paragraph_last/iterations:1/manual_time",
         "BM_RowsStream/paragraph_first/iterations:1/manual_time"},
        {"BM_RowsStream/paragraph_rows/iterations:1/manual_time",
         "BM_RowsStream/paragraph_bare/iterations:1/manual_time"},
        // The same into the chat pane drawn in a window: frame time, last tenth over first.
        {"BM_PaneStream/mixed_last/iterations:1/manual_time",
         "BM_PaneStream/mixed_first/iterations:1/manual_time"},
        {"BM_PaneStream/code_fence_last/iterations:1/manual_time",
         "BM_PaneStream/code_fence_first/iterations:1/manual_time"},
        {"BM_PaneStream/paragraph_last/iterations:1/manual_time",
         "BM_PaneStream/paragraph_first/iterations:1/manual_time"},
        // The pane opened on 1,000 messages over 20 (to its first frame at the end), and
        // scrolled from the end to the top over 1,000 messages against 50 (mean frame time).
        {"BM_PaneOpen/1000/iterations:5/manual_time", "BM_PaneOpen/20/iterations:5/manual_time"},
        {"BM_PaneScroll/1000/iterations:3/manual_time",
         "BM_PaneScroll/50/iterations:3/manual_time"},
        // The main window's resident memory with a 1,000-message chat open after a 1 MB reply
        // streamed into it, over the bare window's, both measured in the same run.
        {"BM_ChatWindowResident/iterations:3/manual_time#rss_kB",
         "BM_ChatWindowResident/iterations:3/manual_time#bare_rss_kB"},
        // What a 1,000-message chat adds over an empty one, over what a 100-message chat adds.
        {"BM_ChatSizeResident/iterations:3/manual_time#added_1000_kB",
         "BM_ChatSizeResident/iterations:3/manual_time#added_100_kB"},
        {"BM_ServerSentEventParse/4", "BM_ServerSentEventLineScan/4"},
        {"BM_ServerSentEventParse/64", "BM_ServerSentEventLineScan/64"},
        {"BM_ServerSentEventParse/16384", "BM_ServerSentEventLineScan/16384"},
        // From exec to the main window's first frame, over a bare Qt Quick window.
        {"BM_ProgramFirstFrame/iterations:8/manual_time",
         "BM_BareQuickFirstFrame/iterations:8/manual_time"},
        // The same with a stored session, to the first frame of the signed-in screen.
        {"BM_ProgramSignedInFrame/iterations:8/manual_time",
         "BM_BareQuickFirstFrame/iterations:8/manual_time"},
        // `bash -lc true` inside the sandbox over the same started plainly, taken in turn in one
        // loop: bubblewrap with Landlock and the filter, and Landlock with the filter alone.
        {"BM_SandboxStart/iterations:40/manual_time#bubblewrap_ms",
         "BM_SandboxStart/iterations:40/manual_time#plain_ms"},
        {"BM_SandboxStart/iterations:40/manual_time#landlock_ms",
         "BM_SandboxStart/iterations:40/manual_time#plain_ms"},
        // Preparing a 30 s Opus reply for the speaker over the reply's own length.
        {"BM_VoicePrepareOpusReply/iterations:5/manual_time",
         "BM_VoiceReplyLength/iterations:1/manual_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
