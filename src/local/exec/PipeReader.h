#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace velmorix::local {

// The captured text of one output stream, cut when it was longer than the limit.
struct CapturedText
{
    QString text;
    bool cut = false;

    friend bool operator==(const CapturedText &, const CapturedText &) = default;
};

// Keeps the beginning and the end of one stream in bounded memory however much a program writes:
// the head holds the first bytes, the tail the latest ones, cut back only when it has doubled so
// that trimming stays cheap. Used by one thread at a time.
class PipeReader
{
public:
    // Between the kept beginning and end of a cut text.
    static const QString cutMarker;

    // `limit`: how many Unicode scalars the text may hold.
    explicit PipeReader(qsizetype limit);

    void append(QByteArrayView bytes);
    CapturedText result() const;
    // Bytes held now; never more than the head, twice the tail and one read.
    qsizetype heldBytes() const { return m_head.size() + m_tail.size(); }

private:
    qsizetype m_limit;
    qsizetype m_halfBytes;
    QByteArray m_head;
    QByteArray m_tail;
    bool m_dropped = false;
};

// The text whole when it has at most `limit` scalars; otherwise its first half, the marker and its
// last (limit - half) scalars.
CapturedText clampOutput(const QString &text, qsizetype limit);

} // namespace velmorix::local
