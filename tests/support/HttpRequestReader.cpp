#include "tests/support/HttpRequestReader.h"

#include <QtCore/QIODevice>
#include <QtCore/QUrl>

#include <algorithm>
#include <optional>

namespace velmorix {

namespace {

// Generous for any client of ours; a head or line that never ends is a broken client.
constexpr qsizetype maxHeadSize = 64 * 1024;
constexpr qsizetype maxLineSize = 8 * 1024;

bool isTokenChar(char c)
{
    static constexpr QByteArrayView specials = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           specials.contains(c);
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool hasToken(const QByteArray &list, QByteArrayView token)
{
    for (const QByteArray &item : list.split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<qint64> parseNumber(QByteArrayView text, int base)
{
    const auto isDigit = [base](char c) {
        const bool decimal = c >= '0' && c <= '9';
        const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        return decimal || (base == 16 && hex);
    };
    // Fifteen digits stay far below overflow in either base.
    if (text.isEmpty() || text.size() > 15 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QList<std::pair<QString, QString>> parseQuery(const QByteArray &rawQuery)
{
    QList<std::pair<QString, QString>> items;
    for (const QByteArray &item : rawQuery.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = equals < 0 ? item : item.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1);
        items.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return items;
}

} // namespace

HttpRequestReader::Progress HttpRequestReader::advance()
{
    for (;;) {
        switch (m_stage) {
        case Stage::Head: {
            const QByteArray peeked = m_device.peek(maxHeadSize);
            const qsizetype end = peeked.indexOf("\r\n\r\n");
            if (end < 0)
                return peeked.size() >= maxHeadSize ? Progress::Malformed : Progress::NeedMore;
            m_request = {};
            if (!parseHead(QByteArrayView(peeked).first(end)) || !chooseBodyFraming())
                return Progress::Malformed;
            m_headSize = end + 4;
            m_stage = Stage::HeadPeeked;
            return Progress::HeadReady;
        }
        case Stage::HeadPeeked:
            if (m_device.skip(m_headSize) != m_headSize)
                return Progress::Malformed;
            m_stage = m_chunked ? Stage::ChunkSize : m_remaining > 0 ? Stage::Body : Stage::Done;
            break;
        case Stage::Body:
        case Stage::ChunkData: {
            const QByteArray part = m_device.read(m_remaining);
            m_request.body.append(part);
            m_remaining -= part.size();
            if (m_remaining > 0)
                return Progress::NeedMore;
            m_stage = m_stage == Stage::Body ? Stage::Done : Stage::ChunkDataEnd;
            break;
        }
        case Stage::ChunkDataEnd:
            if (m_device.bytesAvailable() < 2)
                return Progress::NeedMore;
            if (m_device.read(2) != "\r\n")
                return Progress::Malformed;
            m_stage = Stage::ChunkSize;
            break;
        case Stage::ChunkSize:
        case Stage::Trailer: {
            if (!m_device.canReadLine()) {
                return m_device.bytesAvailable() > maxLineSize ? Progress::Malformed
                                                               : Progress::NeedMore;
            }
            const QByteArray line = m_device.readLine(maxLineSize);
            if (!line.endsWith('\n'))
                return Progress::Malformed;
            if (m_stage == Stage::Trailer) {
                // Trailer fields carry nothing our clients send: read and dropped.
                if (withoutLineEnd(line).isEmpty())
                    m_stage = Stage::Done;
                break;
            }
            QByteArrayView size = withoutLineEnd(line);
            if (const qsizetype extension = size.indexOf(';'); extension >= 0)
                size = size.first(extension);
            const std::optional<qint64> length = parseNumber(size.trimmed(), 16);
            if (!length)
                return Progress::Malformed;
            m_remaining = *length;
            m_stage = *length == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::Done:
            return Progress::Complete;
        }
    }
}

RecordedRequest HttpRequestReader::takeRequest()
{
    m_stage = Stage::Head;
    m_remaining = 0;
    m_chunked = false;
    return std::exchange(m_request, {});
}

bool HttpRequestReader::expectsContinue() const
{
    return m_request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0;
}

bool HttpRequestReader::wantsClose() const
{
    const QByteArray connection = m_request.header("Connection");
    if (hasToken(connection, "close"))
        return true;
    return m_version == "HTTP/1.0" && !hasToken(connection, "keep-alive");
}

bool HttpRequestReader::parseHead(QByteArrayView head)
{
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const QList<QByteArray> requestLine = withoutLineEnd(lines.first()).toByteArray().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/'))
        return false;
    if (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0")
        return false;
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];
    m_version = requestLine[2];

    const qsizetype question = m_request.target.indexOf('?');
    m_request.path =
        QString::fromLatin1(question < 0 ? m_request.target : m_request.target.left(question));
    if (question >= 0) {
        m_request.rawQuery = m_request.target.mid(question + 1);
        m_request.queryItems = parseQuery(m_request.rawQuery);
    }

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = withoutLineEnd(lines[i]);
        const qsizetype colon = line.indexOf(':');
        // A folded line (leading white space) is obsolete and refused like any other damage.
        if (colon <= 0 || !isToken(line.first(colon)))
            return false;
        m_request.headers.append(
            {line.first(colon).toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
    return true;
}

bool HttpRequestReader::chooseBodyFraming()
{
    m_chunked = false;
    m_remaining = 0;
    const QByteArray transferEncoding = m_request.header("Transfer-Encoding");
    if (!transferEncoding.isNull()) {
        // Only chunked can end a request body; anything else leaves its length unknown.
        const QByteArray last = transferEncoding.split(',').last().trimmed();
        m_chunked = last.compare("chunked", Qt::CaseInsensitive) == 0;
        return m_chunked;
    }
    const QList<QByteArray> lengths = m_request.headerValues("Content-Length");
    if (lengths.isEmpty())
        return true;
    if (std::any_of(lengths.begin(), lengths.end(),
                    [&lengths](const QByteArray &length) { return length != lengths.first(); }))
        return false;
    const std::optional<qint64> length = parseNumber(lengths.first(), 10);
    if (!length)
        return false;
    m_remaining = *length;
    return true;
}

} // namespace velmorix
