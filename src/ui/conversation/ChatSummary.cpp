#include "ui/conversation/ChatSummary.h"

#include "chat/wire/ChatAgent.h"
#include "chat/wire/ChatInfo.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

ChatSummary chatSummary(const chat::ChatInfo &chat, const std::vector<chat::ChatAgent> &agents)
{
    ChatSummary summary{
        .id = chat.id,
        // Only an empty title is replaced; one of spaces is what the user named the chat.
        .title = chat.title.isEmpty() ? u"Новый чат"_s : chat.title,
        .updatedAt = chat.updatedAt,
        .isRunning = chat.status.isRunning(),
        .isPinned = chat.isPinned,
    };
    if (chat.agentID) {
        const auto agent = std::find_if(
            agents.cbegin(), agents.cend(),
            [&id = *chat.agentID](const chat::ChatAgent &entry) { return entry.id == id; });
        if (agent != agents.cend())
            summary.agentName = agent->name;
    }
    return summary;
}

} // namespace velmorix::ui
