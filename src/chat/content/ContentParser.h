#pragma once

#include "chat/content/MessageContent.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <optional>
#include <vector>

namespace velmorix::chat {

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
        // "качать" occurred before, in what the label-line pass reads.
        bool labelWordBefore = false;
        // Leading whitespace is trimmed only at the start of the whole text.
        bool trimsLeading = true;
        // The merged lists (files, media, agents, activities, pause) of the text before. A list
        // is copied from here only when this text changes it, so a short continuation does not
        // pay for a long reply; the report says which lists the result holds.
        const MessageContent *listsBefore = nullptr;
        // Every identity key that the media before have had: a new artifact whose keys are not
        // among them is appended without a look at the list before.
        const QSet<QString> *mediaKeysBefore = nullptr;
        // The ids of the files before: with it, the result's files are only the new ones, to be
        // appended to those before.
        const QSet<QString> *fileIDsBefore = nullptr;
    };

    // Facts of one parse that a caller continuing the text needs.
    struct Report
    {
        // A construct was still open at the end: more text could change what was taken.
        bool leftOpen = false;
        // Open too, but only a ">" can change what they did to the text after them:
        // - the reasoning pass stopped at an opening tag without its ">";
        bool reasoningTagOpen = false;
        // - a workflow block has no closing tag;
        bool workflowOpen = false;
        // - the first attachment pass stopped at a tag with no "/>" after it.
        bool attachmentTagOpen = false;
        // Everything from an attachment or data-block tag without its end to the end of the text
        // was cut, and more text cannot end that tag without a ">". The passes before the cut
        // still read the text after it: media fences, and, for a data-block tag, file links and
        // the label word.
        bool cutByAttachment = false;
        bool cutByDataTag = false;
        bool markup = false;
        bool fileLinkTaken = false;
        // "качать" occurs in what the label-line pass reads (the text without the constructs
        // and file links taken out before it).
        bool labelWord = false;
        // The pass that removes lines holding only a download label ran.
        bool labelLinesSought = false;
        // Which merged lists the result holds; the others were left as they were before.
        bool filesTouched = false;
        bool mediaTouched = false;
        // The result's media are only the entries to append to those before.
        bool mediaAppended = false;
        bool agentsTouched = false;
        bool activitiesTouched = false;
        bool pauseTouched = false;
        // How the text ends when one open construct hides everything up to its end, so that
        // more text of a kind that cannot close it changes nothing else:
        // - an open reasoning step whose content starts at this offset of the given text; -1
        //   otherwise (only more content for that step changes the result, unless it closes);
        qsizetype openStepFrom = -1;
        // - a data block with a complete opening tag, cut to the end;
        bool dataCutToEnd = false;
        // - an unfinished media block, cut to the end.
        bool mediaCutToEnd = false;
        // A link target was looked at (it may run to the end of the text).
        bool linkSeen = false;
        // A file link, a stray data tag or a label line was taken out: the passes that look back
        // from a construct (link text, labels, base64 runs, lines) still saw it there.
        bool lateRemoval = false;
        // The whitespace after the last visible character, which the text leaves out; more
        // visible text would show it.
        QByteArray trailingSpace;
    };

    ContentParser(QByteArray bytes, bool isStreaming);
    // A continuation passes the lists it merges into and what came before.
    ContentParser(QByteArray bytes, bool isStreaming, MessageContent result, Context context);

    MessageContent parse();
    const Report &report() const { return m_report; }

private:
    using Attributes = QHash<QString, QString>;

    qsizetype find(QByteArrayView needle, qsizetype from) const;
    bool contains(QByteArrayView needle) const { return find(needle, 0) >= 0; }
    // The last occurrence in the whole buffer; -1 when none.
    qsizetype findLast(QByteArrayView needle) const;
    Range trimmed(Range range) const;
    QString decode(Range range) const;
    // Text that is shown: a byte order mark in it is kept wherever it stands, so that a text
    // continued in parts reads as the whole one.
    QString decodeText(Range range) const;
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
    // `scan` holds bytes known to hold neither ")" nor a line feed, from the link before: names
    // of links close together are then not read again.
    std::optional<std::pair<Range, ContentFile>> parseFileLink(qsizetype m, Range &scan) const;
    qsizetype downloadLabelLength(qsizetype start, qsizetype lower) const;
    void removeDownloadLabelLines();
    void trimStreamingTail();

    // The merged lists, seeded from the text before on first use.
    void addFile(const ContentFile &file);
    std::vector<MediaArtifact> &media();
    qsizetype mediaCount();
    void mergeMedia(const MediaArtifact &artifact);
    std::vector<AgentCard> &agents();
    std::vector<ActivityItem> &activities();

    // Data blocks.
    std::vector<std::optional<JSONValue>> dataBlocks(QByteArrayView name);
    std::optional<JSONValue> decodeDataBlock(Range range) const;
    void extractDataBlocks();
    void stripStrayDataTags();
    std::optional<qsizetype> base64RunStart(qsizetype t) const;
    std::optional<qsizetype> base64Paragraph(qsizetype n) const;
    // Whether more text may still make a base64 paragraph start at n.
    bool mayBecomeBase64Paragraph(qsizetype n) const;

    QByteArray m_bytes;
    bool m_isStreaming = false;
    MessageContent m_result;
    Context m_context;
    Report m_report;
    bool m_mediaAppending = false;
    // Offsets in the buffer are still those of the given text.
    bool m_offsetsKept = true;
};

// Each card replaces the first card of the target with its id whole, or is appended.
void mergeAgentCards(const std::vector<AgentCard> &cards, std::vector<AgentCard> &target);

// How many bytes at data[at] (before `end`) make one character that a line holding only a
// download label may hold: a blank, an asterisk, a colon, the paperclip or a letter of "Скачать
// файл" in either case; 0 for any other.
qsizetype downloadLabelCharLength(const uchar *data, qsizetype at, qsizetype end);

} // namespace velmorix::chat
