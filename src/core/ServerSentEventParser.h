#pragma once

#include "ServerSentEvent.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace velmorix {

// Cuts the body of an event-stream reply, in whatever chunks it arrives, into events. One per
// stream attempt. A line ends in CR LF, LF or CR; a CR ends its line at once, and an LF that
// opens the next chunk after it belongs to the same line end. An unfinished line or event at
// the end of the stream is never delivered.
//
// Unlike the event-stream standard this parser bounds its memory: an unfinished line longer than
// maxLineBytes, or a pending event whose data exceeds maxEventBytes, fails the stream with
// Overflow, so a broken or hostile server cannot exhaust memory. Work is linear in the bytes
// fed, however the chunks fall.
class ServerSentEventParser
{
public:
    static constexpr qsizetype maxLineBytes = 16 * 1024 * 1024;
    static constexpr qsizetype maxEventBytes = 16 * 1024 * 1024;

    struct Overflow : std::exception
    {
        const char *what() const noexcept override
        {
            return "event-stream line or event above the size limit";
        }
    };

    ServerSentEventParser() = default;

    // Takes one chunk and gives the events it completed, in order (often none). Throws Overflow
    // past the limits; the parser is of no further use then.
    std::vector<ServerSentEvent> feed(QByteArrayView chunk);
    // The same, appending to `events`; for a caller that reuses its vector.
    void feed(QByteArrayView chunk, std::vector<ServerSentEvent> &events);

    // The last identifier the stream gave; outlives dispatches.
    std::optional<QString> lastID() const;

private:
    // Applies one line (without its end) to the pending event; a blank line dispatches it.
    // `firstHigh` is the index of the line's first non-ASCII byte, or -1.
    void processLine(QByteArrayView line, qsizetype firstHigh,
                     std::vector<ServerSentEvent> &events);
    // `unchecked`: the end of the value that may not be valid UTF-8, from its first byte that is
    // not ASCII on; empty when the value is ASCII.
    void appendData(QByteArrayView value, QByteArrayView unchecked);
    void dispatch(std::vector<ServerSentEvent> &events);

    // The start of a line whose end has not arrived yet. Complete lines are read straight from
    // the chunk, never copied.
    std::string m_partial;
    // The index of the first non-ASCII byte of the line being cut, or -1.
    qsizetype m_partialHigh = -1;
    // The last chunk ended in CR: an LF opening the next one belongs to the same line end.
    bool m_afterCR = false;
    QString m_event;
    // The pending data lines as received, joined with "\n"; made valid UTF-8 and handed over
    // to the event when dispatched.
    std::string m_data;
    bool m_hasData = false;
    // A data line of the pending event is not valid UTF-8.
    bool m_dataNeedsRepair = false;
    // Valid UTF-8.
    std::string m_lastID;
    bool m_hasLastID = false;
};

} // namespace velmorix
