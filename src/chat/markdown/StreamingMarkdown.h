#pragma once

#include "chat/markdown/MarkdownBlock.h"
#include "chat/markdown/MarkdownParser.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstddef>
#include <optional>
#include <vector>

namespace velmorix::chat {

// The blocks of a reply that is still streaming, kept equal to MarkdownParser::parse(text so
// far) at a cost that follows the new text rather than the whole reply.
//
// A checkpoint sits at the start of the first line that later text may still read otherwise:
// the blocks before it are settled (their lines, and the line that ended them, are whole), and
// only the text after it is parsed again. Display math that nothing closes yet would take in
// every block up to the line that closes it; the checkpoint passes it provisionally, and a line
// that closes it sends the stream back to the math's first line. Such blocks are never counted
// as settled.
//
// Two shapes stay open for long and grow without a parse of what came before them: a fenced code
// block, whose lines are appended to its text one character at a time until a line closes it,
// and a paragraph, whose lines are fixed one by one once nothing can make them anything else.
// Only the lines after those are parsed again (after a stand-in paragraph line), and a last line
// that can only ever be paragraph text grows the paragraph in place.
class StreamingMarkdown
{
public:
    // Appends the next piece of the reply.
    void append(QStringView delta);
    // The whole reply so far. A text that does not extend the previous one starts the stream
    // over, and then every block may have changed: returns false. The check compares the whole
    // text; append() costs only what it adds.
    bool setText(QStringView text);
    void clear();

    const QString &text() const { return m_text; }
    // Always MarkdownParser::parse(text()).
    const std::vector<MarkdownBlock> &blocks() const { return m_blocks; }
    // The leading blocks that no later text changes. The count never goes down and those blocks
    // never change, until the stream starts over.
    std::size_t settledCount() const { return m_settled; }
    // The leading blocks that the last call left as they were, settled or not.
    std::size_t unchangedCount() const { return m_unchanged; }

private:
    enum class Mode { Parse, Fence, Paragraph };

    // Whether the last line of an open fence closes it, read one character at a time: any
    // spaces, a run of the fence's character at least as long as the opening one, spaces.
    struct ClosingLine
    {
        enum class Phase : unsigned char { Lead, Run, Trail, Never };
        Phase phase = Phase::Lead;
        qsizetype run = 0;

        void take(QChar c, char16_t fence, qsizetype length);
        bool closes(qsizetype length) const;
    };

    // A fenced code block open at the end of the text, the only block after the checkpoint.
    struct Fence
    {
        char16_t character = u'`';
        qsizetype length = 0;
        qsizetype indent = 0;
        std::optional<QString> language;
        // The block's text; shared with the block, which is let go before the text changes.
        QString code;
        // The last line: where it starts, whether it is the first after the opening, how long
        // the code was before it, how many of its leading spaces were dropped.
        qsizetype lineStart = 0;
        bool firstLine = true;
        qsizetype codeBefore = 0;
        qsizetype dropped = 0;
        // Whether it closes the fence, now and before its last character (a "\r" that a "\n" may
        // yet take into the line break); while it does, the code leaves it out.
        ClosingLine line;
        ClosingLine beforeLast;
        bool closing = false;
    };

    // A paragraph that starts at the checkpoint. Its certain lines stay in it, and as they are,
    // whatever text follows.
    struct Paragraph
    {
        // The block's text; shared with the block, which is let go before the text changes.
        QString text;
        std::size_t certainLines = 0;
        // The length of the certain lines in `text`, and where the line after them starts.
        qsizetype certainLength = 0;
        qsizetype certainEnd = 0;
        // The text's last line belongs to the paragraph and stays paragraph text whatever is
        // added to it; `contentEnd` follows its last character that is not white space.
        bool growing = false;
        qsizetype contentEnd = 0;
    };

    // Display math opened on the first line of a block before the checkpoint with nothing to
    // close it: where that line starts, the block's index, the kinds open.
    struct OpenMath
    {
        qsizetype from = 0;
        std::size_t block = 0;
        unsigned kinds = 0;
    };

    bool closesOpenMath(qsizetype from) const;
    void parseTail();
    void take(std::vector<MarkdownBlock> tail, const MarkdownParser::Settled &settled,
              qsizetype origin);
    void follow();
    bool followFence(const MarkdownBlock::Code &code);
    void followParagraph(const MarkdownBlock::Paragraph &paragraph, std::size_t unsettled);
    bool growFence(qsizetype from);
    bool growParagraph(qsizetype from);
    void certify(std::size_t lines);
    void checkGrowing(std::size_t unsettled, std::size_t lines);

    QString m_text;
    std::vector<MarkdownBlock> m_blocks;
    std::size_t m_settled = 0;
    std::size_t m_unchanged = 0;
    // The blocks before the checkpoint (settled, or provisional behind open math), and where it
    // is in the text.
    std::size_t m_fixed = 0;
    qsizetype m_checkpoint = 0;
    // Where the text's last line starts.
    qsizetype m_lastLine = 0;
    std::optional<OpenMath> m_openMath;
    Mode m_mode = Mode::Parse;
    Fence m_fence;
    Paragraph m_paragraph;
    QString m_scratch;
};

} // namespace velmorix::chat
