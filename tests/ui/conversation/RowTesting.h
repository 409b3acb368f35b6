#pragma once

#include "chat/turn/ChatMessage.h"
#include "ui/conversation/ConversationRow.h"
#include "ui/conversation/FrameScheduler.h"

#include <QtCore/QString>

#include <string>
#include <utility>
#include <vector>

namespace velmorix::ui::testing {

using namespace Qt::StringLiterals;

// Frames made by the test: requests are counted, and tick() makes the frame asked for.
class ManualFrames : public FrameScheduler
{
public:
    void requestFrame() override
    {
        ++requests;
        m_requested = true;
    }
    // Makes a frame if one was asked for; whether one was.
    bool tick()
    {
        if (!std::exchange(m_requested, false))
            return false;
        Q_EMIT frame();
        return true;
    }

    int requests = 0;

private:
    bool m_requested = false;
};

inline chat::ChatMessage userMessage(const QString &id, const QString &text)
{
    chat::ChatMessage message;
    message.id = id;
    message.role = chat::ChatMessage::Role::User;
    message.text = text;
    return message;
}

inline chat::ChatMessage reply(const QString &id, const QString &text, bool streaming = false)
{
    chat::ChatMessage message;
    message.id = id;
    message.role = chat::ChatMessage::Role::Assistant;
    message.text = text;
    if (streaming)
        message.state = chat::ChatMessage::State{chat::ChatMessage::State::Streaming{}};
    return message;
}

// A row in one line: kind, gap, containers (q quote, li(marker/width) item; ^ where it joins the
// row above), cut flags (< goes on above, > below) and text, e.g.
// "paragraph 8 q^,li(7./26) 'x'".
inline std::string describe(const ConversationRow &row)
{
    static const char *const kinds[] = {"user", "steps", "heading", "paragraph", "code",
                                        "math", "rule",  "table",   "media",     "tail"};
    std::string out = kinds[int(row.kind)];
    out += ' ' + std::to_string(int(row.gapAbove));
    std::string containers;
    for (const ConversationRow::Container &container : row.containers) {
        if (!containers.empty())
            containers += ',';
        if (container.type == ConversationRow::Container::Type::Quote) {
            containers += 'q';
        } else {
            static const char *const markers[] = {"", "*", "", "[x]", "[ ]"};
            containers += "li(";
            containers += container.marker == ConversationRow::Container::Marker::Number
                              ? container.number.toStdString()
                              : markers[int(container.marker)];
            containers += '/' + std::to_string(int(container.markerWidth)) + ')';
        }
        if (container.joinsAbove)
            containers += '^';
    }
    if (!containers.empty())
        out += ' ' + containers;
    if (row.continuesAbove)
        out += " <";
    if (row.continuesBelow)
        out += " >";
    if (!row.text.isEmpty())
        out += " '" + row.text.toStdString() + '\'';
    if (!row.actions.empty())
        out += " steps=" + std::to_string(row.actions.size());
    if (row.media)
        out += " media=" + row.media->id.toStdString();
    if (!row.attachments.empty())
        out += " files=" + std::to_string(row.attachments.size());
    if (row.showsIndicator)
        out += row.indicatorHasText ? " indicator+text" : " indicator";
    if (row.footnote)
        out += " footnote='" + row.footnote->toStdString() + '\'';
    if (row.showsCopy)
        out += " copy";
    return out;
}

inline std::vector<std::string> describe(const std::vector<ConversationRow> &rows)
{
    std::vector<std::string> out;
    for (const ConversationRow &row : rows)
        out.push_back(describe(row));
    return out;
}

inline std::vector<std::string> keysOf(const std::vector<ConversationRow> &rows)
{
    std::vector<std::string> out;
    for (const ConversationRow &row : rows)
        out.push_back(row.key.toStdString());
    return out;
}

} // namespace velmorix::ui::testing
