#pragma once

#include "chat/content/ContentParser.h"
#include "chat/content/MessageContent.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QSet>
#include <QtCore/QStringView>

namespace velmorix::chat {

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
    // A construct left open at the end that hides everything after it: text that cannot close
    // it changes nothing but, for a reasoning step, that step's text.
    enum OpenEnd : unsigned {
        OpenStep = 1,
        OpenData = 2,
        OpenMedia = 4,
        // An opening tag with its name whole and no ">" yet; or the target of a link to a stored
        // file, not yet closed. Either hides what follows until a byte that could end it.
        OpenTag = 8,
        OpenFileLink = 16,
    };

    bool isSpecialAt(qsizetype i) const;
    bool specialIn(qsizetype from) const;
    bool mayBeLabelLine(qsizetype i) const;
    bool readsAsPlain(const MessageContent &part, const ContentParser::Report &report) const;
    void appendShownPlain(QString &out, QStringView tail) const;
    QString shownPlain(QStringView tail) const;
    bool settles(qsizetype end, const MessageContent &part,
                 const ContentParser::Report &report) const;
    bool extendOpenEnd(QByteArrayView delta);
    void noteOpenEnd(const MessageContent &part, const ContentParser::Report &report);
    unsigned openTagOrLink(const MessageContent &part) const;
    bool extendOpenStep();
    ContentParser tailParser(qsizetype end) const;
    void takeLists(MessageContent &part, const ContentParser::Report &report);
    void extendPlainTail(qsizetype from);
    void parseTail();
    qsizetype lastClosingEnd() const;
    bool trySettle(qsizetype end);
    void settle(qsizetype end, const MessageContent &part, const ContentParser::Report &report);
    // Makes `end` the checkpoint, with the text shown so far settled and `carry` (whitespace to
    // go in front of the next part) carried over it.
    void moveCheckpoint(qsizetype end, QByteArray carry);

    QByteArray m_raw;
    // Raw offset of the checkpoint.
    qsizetype m_settled = 0;
    // The lists of everything before the checkpoint.
    MessageContent m_before;
    ContentParser::Context m_context;
    // Length of the content's text that comes from before the checkpoint.
    qsizetype m_settledTextLength = 0;
    // The whitespace between the last visible character before the checkpoint and the
    // checkpoint (a construct closed there took what came after it): the text after the
    // checkpoint is parsed as following it.
    QByteArray m_carry;
    // A plain tail decoded as it arrives: the text of the raw bytes from the checkpoint to
    // m_tailDecoded; -1 when not kept.
    QString m_tailText;
    qsizetype m_tailDecoded = -1;
    // Nothing after the checkpoint can form markup.
    bool m_tailPlain = true;
    // The plain tail holds a "[" or "](" (of a link that is no file link): settle only where
    // no link text is open.
    bool m_tailBracket = false;
    // The end of a part that could not be settled; -1 when none since the checkpoint moved.
    qsizetype m_failedSettle = -1;
    // The same for the end of a construct that closed before the end of the part.
    qsizetype m_failedClosing = -1;
    // Which merged lists of the content hold a parse of the tail rather than m_before's.
    struct Ahead
    {
        bool files = false;
        bool media = false;
        bool agents = false;
        bool activities = false;
        bool pause = false;
    } m_ahead;
    // The content's media differ from m_before's in more than appended entries.
    bool m_mediaReplaced = false;
    // Every identity key of the media before the checkpoint.
    QSet<QString> m_mediaKeys;
    // The ids of the files before the checkpoint.
    QSet<QString> m_fileIDs;
    // OpenEnd flags of the last parse of the tail.
    unsigned m_openEnd = 0;
    // With OpenFileLink: where the link's target starts.
    qsizetype m_linkTarget = 0;
    // The open reasoning step: raw offset up to which its content is decoded, the whitespace at
    // the end of that (shown once more text follows) and how many characters at the end of the
    // step's text stand for a character not yet complete.
    qsizetype m_stepDecoded = 0;
    QString m_stepSpace;
    qsizetype m_stepTail = 0;
    MessageContent m_content;
};

} // namespace velmorix::chat
