#pragma once

#include "chat/content/ContentParser.h"
#include "chat/content/MessageContent.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QSet>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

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
//
// A few constructs stay open for long and only one kind of byte can finish them: a link text
// ("]", for 1024 bytes), a stored file's name (")", for 1024 bytes), an opening reasoning tag
// without ">", a workflow block without its closing tag and an attachment tag without "/>" after
// it. The checkpoint may pass them provisionally: should that byte come, the stream goes back to
// where the checkpoint was before it passed them and parses from there again. Constructs that
// hide the rest of the text (an open reasoning step, a cut after a broken tag, a media block or
// link target still open) are extended without a parse while the new bytes cannot end them.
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
        // Everything from an attachment or data-block tag without its end was cut.
        OpenCut = 32,
    };

    // Constructs before a provisional checkpoint that a later byte may still finish.
    enum Reach : unsigned {
        // A "[" whose text a later "](" may take as a link's: "]".
        ReachBracket = 1,
        // A stored file's name that a later ")" may end: ")".
        ReachName = 2,
        // An opening reasoning tag without ">": ">".
        ReachTag = 4,
        // An attachment tag with no "/>" after it: "/>".
        ReachSelfClose = 8,
        // A workflow block without its closing tag: that tag.
        ReachWorkflow = 16,
        // Not to be passed at all.
        Unsettled = 32,
    };

    // What a checkpoint holds, to go back to. The lists before it that only grow keep their
    // length; the others are kept whole.
    struct Checkpoint
    {
        qsizetype settled = 0;
        ContentParser::Context context;
        qsizetype settledTextLength = 0;
        QByteArray carry;
        std::size_t reasoning = 0;
        std::size_t attachments = 0;
        std::size_t files = 0;
        std::vector<MediaArtifact> media;
        std::vector<AgentCard> agents;
        std::vector<ActivityItem> activities;
        std::optional<PauseState> pause;
    };

    // What a part leaves open at its end: Reach bits, and where in its text the "[" and the
    // earliest stored file's name stand.
    struct Passed
    {
        unsigned reach = 0;
        qsizetype bracketAt = -1;
        qsizetype nameAt = -1;
    };

    // A provisional move of the checkpoint.
    struct Pass
    {
        // Where the checkpoint was before it.
        Checkpoint to;
        // Where it moved to.
        qsizetype at = 0;
        // What it passed open, and where in the content's text that "[" and name stand: 1025
        // characters after them they are out of reach.
        unsigned reach = 0;
        qsizetype bracketAt = -1;
        qsizetype nameAt = -1;
    };

    // Where the last "[", "]", line feed and "<" or third backtick in a row (which may start a
    // construct that the passes before the link pass take out) stand in the text that has come.
    struct Marks
    {
        qsizetype bracket = -1;
        qsizetype closingBracket = -1;
        qsizetype lineFeed = -1;
        qsizetype construct = -1;

        void note(QByteArrayView raw, qsizetype i);
    };

    bool isSpecialAt(qsizetype i) const;
    bool specialIn(qsizetype from) const;
    bool mayBeLabelLine(qsizetype i) const;
    bool readsAsPlain(const MessageContent &part, const ContentParser::Report &report) const;
    void appendShownPlain(QString &out, QStringView tail) const;
    QString shownPlain(QStringView tail) const;
    // Whether the part up to `end` may be settled: no value when not, else what makes it
    // provisional (no Reach bits: for good).
    std::optional<Passed> settles(qsizetype end, const MessageContent &part,
                                  const ContentParser::Report &report) const;
    bool extendOpenEnd(QByteArrayView delta);
    bool cutStays(QByteArrayView delta);
    // Bytes that leave a hidden link target of a stored file hidden.
    bool targetByte(char b) const;
    bool labelWordMatters(const ContentParser::Report &report) const;
    bool closesStep(qsizetype from) const;
    // Provisional moves of the checkpoint: what a new one would add, whether to make it, making
    // it, the bytes that undo one, going back, and letting "]" and ")" go once they cannot reach
    // what a move passed.
    unsigned newReach(unsigned reach) const;
    bool passesSoon(unsigned reach, qsizetype end) const;
    void passProvisionally(Passed passed, qsizetype end);
    unsigned reachingAt(qsizetype i, unsigned reach, qsizetype partEnd, const Marks &marks) const;
    bool reachesBack(unsigned reach, qsizetype end) const;
    qsizetype passReachedBack(qsizetype from);
    void goBack(qsizetype pass);
    void letReachExpire();
    void noteOpenEnd(const MessageContent &part, const ContentParser::Report &report);
    unsigned openTagOrLink(const MessageContent &part) const;
    bool extendOpenStep();
    ContentParser tailParser(qsizetype end) const;
    void takeLists(MessageContent &part, const ContentParser::Report &report);
    void extendPlainTail(qsizetype from);
    void parseTail();
    qsizetype lastClosingEnd() const;
    bool trySettle(qsizetype end);
    void settle(qsizetype end, const MessageContent &part, const ContentParser::Report &report,
                Passed passed);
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
    // The plain tail holds a stored file's name that a ")" may still end.
    bool m_tailName = false;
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
    // With OpenCut: the passes before the cut read file links (and the label word), and a
    // media fence stands after the checkpoint.
    bool m_cutSeesLinks = false;
    bool m_cutSeesLabelWord = false;
    bool m_cutFence = false;
    // The label word, spelt in a hidden link target, could make lines that hold only a label go.
    bool m_targetSeesLabelWord = false;
    // The provisional moves of the checkpoint whose reach has not expired, oldest first: a byte
    // that reaches back takes the stream back to before the first one it reaches.
    std::vector<Pass> m_passes;
    Marks m_marks;
    // The open reasoning step: raw offset where its content starts and up to which it is
    // decoded (a closing tag cut short at the end stays out of it), the whitespace at
    // the end of that (shown once more text follows) and how many characters at the end of the
    // step's text stand for a character not yet complete.
    qsizetype m_stepFrom = 0;
    // A workflow block was closed after the checkpoint.
    bool m_stepWorkflowClosed = false;
    qsizetype m_stepDecoded = 0;
    QString m_stepSpace;
    qsizetype m_stepTail = 0;
    MessageContent m_content;
};

} // namespace velmorix::chat
