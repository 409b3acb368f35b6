#pragma once

#include "tests/support/RecordedRequest.h"

class QIODevice;

namespace velmorix {

// Reads HTTP/1.1 requests one at a time from a device without ever reading past the end of the
// current one, so the device's own buffer holds whatever follows: the next pipelined request,
// or a WebSocket handshake that must reach QWebSocketServer unread.
class HttpRequestReader
{
public:
    enum class Progress {
        NeedMore,
        // The head is parsed and request() holds it, but its bytes are still unread in the
        // device; the next advance() consumes them and goes on with the body.
        HeadReady,
        Complete,
        Malformed,
    };

    explicit HttpRequestReader(QIODevice &device) : m_device(device) {}

    Progress advance();
    const RecordedRequest &request() const { return m_request; }
    // After Complete: hands the request over; the next advance() starts a new one.
    RecordedRequest takeRequest();

    // Valid from HeadReady on.
    bool expectsContinue() const;
    bool wantsClose() const;

private:
    enum class Stage { Head, HeadPeeked, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Done };

    bool parseHead(QByteArrayView head);
    bool chooseBodyFraming();

    QIODevice &m_device;
    Stage m_stage = Stage::Head;
    RecordedRequest m_request;
    QByteArray m_version;
    qsizetype m_headSize = 0;
    qint64 m_remaining = 0;
    bool m_chunked = false;
};

} // namespace velmorix
