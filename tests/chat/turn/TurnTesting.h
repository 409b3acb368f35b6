#pragma once

#include "chat/turn/TurnEvent.h"
#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <array>
#include <ostream>
#include <string_view>

// Readable failure output for Qt strings.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace velmorix::chat {

// A JSON literal of a test; a typo in it fails the test instead of passing silently.
inline JSONValue json(const char *text)
{
    return JSONValue::parseData(QByteArrayView(text));
}

inline void PrintTo(const JSONValue &value, std::ostream *out)
{
    *out << value.encode().toStdString();
}

inline void PrintTo(const TurnEvent &event, std::ostream *out)
{
    static constexpr std::array<std::string_view, 17> names{
        "modelSelected", "started",         "text",        "step",     "activity", "agents",
        "agent",         "agentToken",      "agentResult", "runEvent", "question", "mediaPause",
        "artifactReady", "fileStopNotices", "failure",     "finished", "unknown"};
    *out << names[event.value.index()];
    if (const auto *text = std::get_if<TurnEvent::Text>(&event.value))
        *out << '(' << text->text.toStdString() << ')';
    if (const auto *done = std::get_if<TurnEvent::Finished>(&event.value))
        *out << "(end case " << done->end.value.index() << ')';
    if (const auto *unknown = std::get_if<TurnEvent::Unknown>(&event.value)) {
        *out << '(' << unknown->type.value_or(QStringLiteral("<no type>")).toStdString() << ", "
             << unknown->payload.encode().toStdString() << ')';
    }
}

} // namespace velmorix::chat
