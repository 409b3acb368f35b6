#pragma once

#include "ContentParser.h"
#include "MessageContent.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QStringView>

namespace velmorix {

// The content of a reply that is still streaming, kept up to date as its text grows, at a cost
// that follows the new text rather than the whole reply. Its content always equals
// MessageContent::parsing(whole text, true).
//
// It keeps a checkpoint just after the last place where everything before is settled: every
// construct there is closed, and nothing after it can reach back across it (the checkpoint
// follows a punctuation byte that no tag, link, label, fence or base64 run can contain, with no
// link text open before it). Only the text after the checkpoint is parsed again, continuing
// the lists and counters of what came before; plain text after it costs no parse at all.
class ContentStream
{
public:
    // Appends the next piece of the reply (UTF-8; a character may be split between pieces).
    void appendUtf8(QByteArrayView delta);
    void append(QStringView delta) { appendUtf8(delta.toUtf8()); }
    // The whole reply so far; a text that does not extend the previous one starts over.
    void setText(QByteArrayView utf8);

    const MessageContent &content() const { return m_content; }
    // Bytes before the checkpoint: settled, never parsed again.
    qsizetype settledSize() const { return m_settled; }

private:
    bool isSpecial(char byte) const;
    MessageContent seed() const;
    void extendPlainTail();
    void parseTail();
    bool trySettle(qsizetype end);
    void settle(qsizetype end, const MessageContent &part, const ContentParser::Report &report);

    QByteArray m_raw;
    // Raw offset of the checkpoint.
    qsizetype m_settled = 0;
    // The lists of everything before the checkpoint.
    MessageContent m_before;
    ContentParser::Context m_context;
    // Length of the content's text that comes from before the checkpoint.
    qsizetype m_settledTextLength = 0;
    // Nothing after the checkpoint can form markup.
    bool m_tailPlain = true;
    MessageContent m_content;
};

} // namespace velmorix
