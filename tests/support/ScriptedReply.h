#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <chrono>
#include <optional>
#include <utility>

namespace velmorix {

// One server-sent event or comment, written the way a server puts it on the wire.
struct SseEvent
{
    std::optional<QByteArray> comment;
    QByteArray event;
    // Each line becomes its own "data:" line; none writes no data line at all.
    std::optional<QByteArray> data;
    std::optional<QByteArray> id;
    std::optional<int> retry;

    // Ends with the blank line that dispatches the event.
    QByteArray encoded() const;
};

// What the server double answers to one request: a status line, headers and a body sent whole
// or piece by piece, or no proper answer at all (a stall, a hang-up, a cut).
//
// The double writes the framing headers itself (Content-Length, or Transfer-Encoding: chunked
// for pieces, kept-open streams and event streams); scripts leave them out.
class ScriptedReply
{
public:
    enum class Delivery { Reply, Stall, HangUp };
    enum class Framing { ContentLength, Chunked };

    static constexpr std::chrono::milliseconds defaultPause{10};

    static ScriptedReply status(int code);
    static ScriptedReply text(int code, QByteArray body);
    static ScriptedReply json(int code, QByteArray body);
    static ScriptedReply redirect(int code, QByteArray location);
    // 200, text/event-stream, one chunk per event with pauses between.
    static ScriptedReply eventStream(const QList<SseEvent> &events);
    // Reads the request and never answers, leaving the connection open: for time-outs.
    static ScriptedReply stall();
    // Reads the request and closes the connection without a byte of reply.
    static ScriptedReply hangUp();

    // Appends, so a name may repeat (two Set-Cookie headers).
    ScriptedReply &withHeader(QByteArray name, QByteArray value);
    ScriptedReply &withBody(QByteArray body);
    // The body in chunked transfer coding, one chunk per piece, pausing between pieces.
    ScriptedReply &inChunks(QList<QByteArray> pieces);
    // The body under one Content-Length, written piece by piece with pauses.
    ScriptedReply &dribbled(QList<QByteArray> pieces);
    ScriptedReply &pausing(std::chrono::milliseconds pause);
    // Closes the connection once this many body bytes are out (or when the pieces run out),
    // without ending the body: the client sees a reply broken off in the middle. Qt 6.4's
    // client reports such a break reliably only when the cut falls inside a piece. Cut at 0
    // bytes or at the end of a chunk and it may send a GET again, or finish a POST as a success
    // with the body cut short: scripts that test the client's own defence against that.
    ScriptedReply &cutAfter(qsizetype bodyBytes);
    // The body does not end after the scripted pieces (chunked framing); the test sends more
    // or finishes it through the server, or the client goes away.
    ScriptedReply &keptOpen();
    ScriptedReply &closingConnection();

    Delivery delivery() const { return m_delivery; }
    int statusCode() const { return m_status; }
    const QList<std::pair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    const QList<QByteArray> &pieces() const { return m_pieces; }
    Framing framing() const { return m_keptOpen ? Framing::Chunked : m_framing; }
    std::chrono::milliseconds pause() const { return m_pause; }
    std::optional<qsizetype> cutAfterBytes() const { return m_cutAfter; }
    bool isKeptOpen() const { return m_keptOpen; }
    bool closesConnection() const { return m_closesConnection; }

private:
    explicit ScriptedReply(Delivery delivery, int status) : m_delivery(delivery), m_status(status)
    {}

    Delivery m_delivery;
    int m_status;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QList<QByteArray> m_pieces;
    Framing m_framing = Framing::ContentLength;
    std::chrono::milliseconds m_pause = defaultPause;
    std::optional<qsizetype> m_cutAfter;
    bool m_keptOpen = false;
    bool m_closesConnection = false;
};

} // namespace velmorix
