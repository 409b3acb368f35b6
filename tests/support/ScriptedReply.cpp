#include "tests/support/ScriptedReply.h"

namespace velmorix {

QByteArray SseEvent::encoded() const
{
    QByteArray out;
    const auto field = [&out](QByteArrayView name, const QByteArray &value) {
        for (const QByteArray &line : value.split('\n'))
            out.append(name).append(line.isEmpty() ? "" : " ").append(line).append('\n');
    };
    if (comment)
        field(":", *comment);
    if (!event.isEmpty())
        field("event:", event);
    if (data)
        field("data:", *data);
    if (id)
        field("id:", *id);
    if (retry)
        field("retry:", QByteArray::number(*retry));
    return out.append('\n');
}

ScriptedReply ScriptedReply::status(int code)
{
    return ScriptedReply(Delivery::Reply, code);
}

ScriptedReply ScriptedReply::text(int code, QByteArray body)
{
    ScriptedReply reply(Delivery::Reply, code);
    reply.withHeader("Content-Type", "text/plain; charset=utf-8").withBody(std::move(body));
    return reply;
}

ScriptedReply ScriptedReply::json(int code, QByteArray body)
{
    ScriptedReply reply(Delivery::Reply, code);
    reply.withHeader("Content-Type", "application/json").withBody(std::move(body));
    return reply;
}

ScriptedReply ScriptedReply::redirect(int code, QByteArray location)
{
    ScriptedReply reply(Delivery::Reply, code);
    reply.withHeader("Location", std::move(location));
    return reply;
}

ScriptedReply ScriptedReply::eventStream(const QList<SseEvent> &events)
{
    QList<QByteArray> pieces;
    pieces.reserve(events.size());
    for (const SseEvent &event : events)
        pieces.append(event.encoded());
    ScriptedReply reply(Delivery::Reply, 200);
    reply.withHeader("Content-Type", "text/event-stream")
        .withHeader("Cache-Control", "no-cache")
        .inChunks(std::move(pieces));
    return reply;
}

ScriptedReply ScriptedReply::stall()
{
    return ScriptedReply(Delivery::Stall, 0);
}

ScriptedReply ScriptedReply::hangUp()
{
    return ScriptedReply(Delivery::HangUp, 0);
}

ScriptedReply &ScriptedReply::withHeader(QByteArray name, QByteArray value)
{
    m_headers.append({std::move(name), std::move(value)});
    return *this;
}

ScriptedReply &ScriptedReply::withBody(QByteArray body)
{
    m_pieces = {std::move(body)};
    m_framing = Framing::ContentLength;
    return *this;
}

ScriptedReply &ScriptedReply::inChunks(QList<QByteArray> pieces)
{
    m_pieces = std::move(pieces);
    m_framing = Framing::Chunked;
    return *this;
}

ScriptedReply &ScriptedReply::dribbled(QList<QByteArray> pieces)
{
    m_pieces = std::move(pieces);
    m_framing = Framing::ContentLength;
    return *this;
}

ScriptedReply &ScriptedReply::pausing(std::chrono::milliseconds pause)
{
    m_pause = pause;
    return *this;
}

ScriptedReply &ScriptedReply::cutAfter(qsizetype bodyBytes)
{
    m_cutAfter = bodyBytes;
    return *this;
}

ScriptedReply &ScriptedReply::keptOpen()
{
    m_keptOpen = true;
    return *this;
}

ScriptedReply &ScriptedReply::closingConnection()
{
    m_closesConnection = true;
    return *this;
}

} // namespace velmorix
