#pragma once

#include "MessageContent.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>

#include <optional>
#include <vector>

namespace velmorix {

// Takes the server's own markup out of an assistant text: reasoning blocks, workflow blocks,
// media fences, attachment tags, base64 data blocks and links to stored files. Works on the
// UTF-8 bytes with byte searches; every pass collects ranges and rebuilds the buffer once.
// Never fails: a malformed construct stays in the text or is dropped.
class ContentParser
{
public:
    // A half-open byte range.
    struct Range
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    struct OpenTag
    {
        // From "<" to after ">", or to the end of the buffer when incomplete.
        Range range;
        // Between the name and ">" (or the end of the buffer).
        Range attributes;
        bool isComplete = false;
    };

    // What the text before this one means for it, when this text is the continuation of one
    // whose beginning was parsed already (see ContentStream). Empty for a whole text.
    struct Context
    {
        qsizetype reasoningBefore = 0;
        // "<" or "](" occurred before.
        bool markupBefore = false;
        // A file link was taken out before.
        bool fileLinkBefore = false;
        // "качать" occurred before.
        bool labelWordBefore = false;
        // Leading whitespace is trimmed only at the start of the whole text.
        bool trimsLeading = true;
    };

    // Facts of one parse that a caller continuing the text needs.
    struct Report
    {
        // A construct was still open at the end: more text could change what was taken.
        bool leftOpen = false;
        bool markup = false;
        bool fileLinkTaken = false;
        bool labelWord = false;
        // The pass that removes lines holding only a download label ran.
        bool labelLinesSought = false;
    };

    ContentParser(QByteArray bytes, bool isStreaming);
    // A continuation passes the lists it merges into and what came before.
    ContentParser(QByteArray bytes, bool isStreaming, MessageContent result, Context context);

    MessageContent parse();
    const Report &report() const { return m_report; }

private:
    using Attributes = QHash<QString, QString>;

    qsizetype find(QByteArrayView needle, qsizetype from) const;
    bool contains(QByteArrayView needle) const { return m_bytes.contains(needle); }
    Range trimmed(Range range) const;
    QString decode(Range range) const;
    void removeRanges(const std::vector<Range> &ranges);
    std::optional<OpenTag> findOpenTag(QByteArrayView needle, qsizetype from) const;
    Attributes parseAttributes(Range range) const;
    // Where a backwards search for the "[" of a link ending in "](" at m stops; none when
    // there is no link text.
    std::optional<qsizetype> linkTextStart(qsizetype m) const;

    void stripWorkflowBlocks();
    void extractReasoning();
    void addReasoningStep(Range attributes, Range content, bool complete);
    void extractMedia();
    void extractAttachments();
    void addAttachment(Range attributes);
    void extractFileLinks();
    std::optional<std::pair<Range, ContentFile>> parseFileLink(qsizetype m) const;
    qsizetype downloadLabelLength(qsizetype start, qsizetype lower) const;
    void removeDownloadLabelLines();
    void trimStreamingTail();

    // Data blocks.
    std::vector<std::optional<JSONValue>> dataBlocks(QByteArrayView name);
    std::optional<JSONValue> decodeDataBlock(Range range) const;
    void extractDataBlocks();
    void stripStrayDataTags();
    std::optional<qsizetype> base64RunStart(qsizetype t) const;
    std::optional<qsizetype> base64Paragraph(qsizetype n) const;

    QByteArray m_bytes;
    bool m_isStreaming = false;
    MessageContent m_result;
    Context m_context;
    Report m_report;
};

// Each card replaces the first card of the target with its id whole, or is appended.
void mergeAgentCards(const std::vector<AgentCard> &cards, std::vector<AgentCard> &target);

} // namespace velmorix
