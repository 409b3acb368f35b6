#include "ui/conversation/ChatSummary.h"

#include "chat/wire/ChatAgent.h"
#include "chat/wire/ChatInfo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using chat::ChatRunStatus;

const std::vector<chat::ChatAgent> agents{
    {.id = u"a1"_s, .name = u"Юрист"_s},
    {.id = u"a2"_s, .name = u"Аналитик"_s},
    {.id = u"a2"_s, .name = u"Аналитик (копия)"_s},
};

chat::ChatInfo chatWith(QString title, std::optional<QString> agentID)
{
    return chat::ChatInfo{
        .id = u"c1"_s,
        .title = std::move(title),
        .isPinned = true,
        .updatedAt = chat::Instant(std::chrono::duration<double>(1'700'000'000.5)),
        .status = {.run = ChatRunStatus::Running},
        .agentID = std::move(agentID),
    };
}

TEST(ChatSummaryTest, AChatRowNamesItsAgentAndStandsInForAnEmptyTitle)
{
    struct Case
    {
        const char *name;
        QString title;
        std::optional<QString> agentID;
        QString shownTitle;
        std::optional<QString> agentName;
    };
    const Case cases[] = {
        {"empty title, unknown agent", u""_s, u"a9"_s, u"Новый чат"_s, std::nullopt},
        {"title of spaces, no agent", u"   "_s, std::nullopt, u"   "_s, std::nullopt},
        {"known agent", u"Договор"_s, u"a1"_s, u"Договор"_s, u"Юрист"_s},
        {"agent listed twice: the first wins", u"Отчёт"_s, u"a2"_s, u"Отчёт"_s, u"Аналитик"_s},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(chatSummary(chatWith(row.title, row.agentID), agents),
                  (ChatSummary{
                      .id = u"c1"_s,
                      .title = row.shownTitle,
                      .agentName = row.agentName,
                      .updatedAt = chat::Instant(std::chrono::duration<double>(1'700'000'000.5)),
                      .isRunning = true,
                      .isPinned = true,
                  }))
            << row.name;
    }
}

TEST(ChatSummaryTest, AChatRunsWhileItsRunIsUnderWayOrWaitsForTheUser)
{
    const std::pair<ChatRunStatus, bool> cases[] = {
        {ChatRunStatus::Idle, false},      {ChatRunStatus::Running, true},
        {ChatRunStatus::Cancelling, true}, {ChatRunStatus::AwaitingUser, true},
        {ChatRunStatus::Completed, false}, {ChatRunStatus::Failed, false},
        {ChatRunStatus::Cancelled, false},
    };
    for (const auto &[run, isRunning] : cases) {
        chat::ChatInfo chat = chatWith(u"Чат"_s, std::nullopt);
        chat.status.run = run;
        chat.isPinned = false;
        const ChatSummary summary = chatSummary(chat, {});
        EXPECT_EQ(summary.isRunning, isRunning) << chat::toWire(run).toStdString();
        EXPECT_FALSE(summary.isPinned);
    }
}

} // namespace
} // namespace velmorix::ui
