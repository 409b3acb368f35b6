#pragma once

#include "core/net/ServerSentEvent.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <cstddef>
#include <exception>
#include <memory>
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
    // Its positions point into the storage block it shares with its events: a copy would write
    // into the same bytes.
    ServerSentEventParser(const ServerSentEventParser &) = delete;
    ServerSentEventParser &operator=(const ServerSentEventParser &) = delete;

    // Takes one chunk and gives the events it completed, in order (often none). Throws Overflow
    // past the limits; the parser is of no further use then.
    std::vector<ServerSentEvent> feed(QByteArrayView chunk);
    // The same, appending to `events`; for a caller that reuses its vector.
    void feed(QByteArrayView chunk, std::vector<ServerSentEvent> &events);

    // The last identifier the stream gave; outlives dispatches.
    std::optional<QString> lastID() const;

private:
    // How the line whose end has not arrived yet is kept in the block, after the pending data and
    // the place of the "\n" that would join it to them.
    enum class OpenLine : unsigned char {
        None,
        // Known to be a data line: only its value is kept, where the value belongs.
        DataValue,
        // Any other line, or one too short yet to tell: kept whole, sorted out once it ends.
        Raw,
    };

    // Those marked always_inline run once per line or per chunk and are called from the parser's
    // own file alone: at small chunks a call each costs as much as their work.

    // Reads the line that starts at `at`; gives where the next one starts (`end` once the line
    // is left open). `begin` is the chunk's start.
    [[gnu::always_inline]] inline const char *takeLine(const char *begin, const char *at,
                                                       const char *end,
                                                       std::vector<ServerSentEvent> &events);
    // Carries the open line on with the chunk from `at`; gives where the next line starts.
    [[gnu::always_inline]] inline const char *continueLine(const char *begin, const char *at,
                                                           const char *end,
                                                           std::vector<ServerSentEvent> &events);
    // Keeps the bytes [from, end) of a line whose end has not arrived (`firstHigh`: their first
    // non-ASCII byte, or null); `prefixSize` bytes before `from` are not kept.
    [[gnu::always_inline]] inline void openLine(OpenLine kind, const char *from, const char *end,
                                                const char *firstHigh, qsizetype prefixSize);
    // Notes the open line whose bytes are in place up to `lineEnd`; `firstHigh` is the offset of
    // its first non-ASCII byte, negative when none.
    [[gnu::always_inline]] inline void keepOpenLine(OpenLine kind, char *lineEnd,
                                                    qsizetype firstHigh, qsizetype prefixSize);
    // Applies one line (without its end) to the pending event; a blank line dispatches it.
    // `valid`: the line is well-formed UTF-8. `sourceEnd`: the end of the chunk the line lies
    // in, or null when it lies in the block, after the pending data.
    void processLine(QByteArrayView line, bool valid, const char *sourceEnd,
                     std::vector<ServerSentEvent> &events);
    [[gnu::always_inline]] inline void appendData(QByteArrayView value, bool valid,
                                                  const char *sourceEnd);
    // Takes an identifier field's value, unless it holds a NUL. `sourceEnd` bounds the bytes
    // that may be read after the value.
    [[gnu::always_inline]] inline void setLastID(QByteArrayView value, bool valid,
                                                 const char *sourceEnd);
    void storeLastID(QByteArrayView value);
    // Gives the last identifier the UTF-8 of its decoded text.
    void repairLastID();
    [[gnu::always_inline]] inline void dispatch(std::vector<ServerSentEvent> &events);
    void dispatchAny(std::vector<ServerSentEvent> &events);
    // Makes the block hold at least `bytes` from the pending event's start, and 16 more, which
    // short copies may write over; and exist at all: positions past the data are formed from its
    // pointers.
    void reserve(std::size_t bytes)
    {
        if (!m_block || static_cast<std::size_t>(m_blockEnd - m_eventStart) < bytes + 16)
            moveToNewBlock(bytes + 16);
    }
    void moveToNewBlock(std::size_t bytes);
    char *lineStart() const { return m_hasData ? m_dataEnd + 1 : m_dataEnd; }

    // Storage shared with the events dispatched from it. Before `m_eventStart` lie the bytes of
    // dispatched events, not written again while any event holds the block; from it the pending
    // data, then the open line.
    std::shared_ptr<char[]> m_block;
    // The block used before the current one, taken again once its events are gone.
    std::shared_ptr<char[]> m_spareBlock;
    char *m_blockEnd = nullptr;
    char *m_eventStart = nullptr;
    char *m_dataEnd = nullptr;
    // The end of the open line's bytes kept so far; they start at lineStart().
    char *m_lineEnd = nullptr;
    OpenLine m_openLine = OpenLine::None;
    // The bytes of the open line's start that were not kept ("data:" and its space).
    qsizetype m_linePrefix = 0;
    // Where the first non-ASCII byte of the open line's kept bytes lies, from their start;
    // negative when none. Its UTF-8 is checked once, when the line ends, from there.
    qsizetype m_lineHigh = -1;
    // The last chunk ended in CR: an LF opening the next one belongs to the same line end.
    bool m_afterCR = false;
    bool m_hasData = false;
    // A data line of the pending event is not valid UTF-8.
    bool m_dataNeedsRepair = false;
    QString m_event;
    // The last identifier, valid UTF-8, with at least 16 bytes of room after it: it is copied to
    // each event in moves of 16 bytes.
    std::unique_ptr<char[]> m_lastID;
    std::size_t m_lastIDRoom = 0;
    // Negative: none yet.
    qsizetype m_lastIDSize = -1;
};

} // namespace velmorix
