#include "chat/wire/ChatHistoryPage.h"

#include "core/json/JSONValue.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Role = StoredMessage::Role;

TEST(ChatHistoryPageTest, ReadsChatMessagesAndPaging)
{
    const std::optional<ChatHistoryPage> page = ChatHistoryPage::fromJSON(
        json(R"({"id":"c1","title":"T","run_status":"running","chat":{"messages":[)"
             R"({"id":"m1","role":"user","content":"Привет"},)"
             R"({"id":"m2","role":"tool","content":"skip"},)"
             R"({"id":"m3","role":"assistant","content":"Здравствуйте"}],)"
             R"("has_more":true,"next_cursor":"m1"}})"));
    ASSERT_TRUE(page);
    EXPECT_EQ(
        page->chat,
        (ChatInfo{.id = u"c1"_s, .title = u"T"_s, .status = {.run = ChatRunStatus::Running}}));
    EXPECT_EQ(page->messages,
              (std::vector<StoredMessage>{
                  {.id = u"m1"_s, .role = Role::User, .content = u"Привет"_s},
                  {.id = u"m3"_s, .role = Role::Assistant, .content = u"Здравствуйте"_s}}));
    EXPECT_TRUE(page->hasMore);
    EXPECT_EQ(page->nextCursor, u"m1"_s);
}

TEST(ChatHistoryPageTest, PagesFromOddReplies)
{
    struct Case
    {
        const char *text;
        std::optional<ChatHistoryPage> page;
    };
    const ChatInfo chat{.id = u"c1"_s};
    const Case cases[] = {
        // No chat at the top level: no page, whatever "chat" holds.
        {R"({"chat":{"id":"c1","messages":[{"role":"user","content":"x"}]}})", std::nullopt},
        {R"({"id":"  ","chat":{"messages":[]}})", std::nullopt},
        {R"([{"id":"c1"}])", std::nullopt},
        {R"(null)", std::nullopt},
        // No "chat" member: no messages, no more, no cursor.
        {R"({"id":"c1","messages":[{"role":"user","content":"x"}],"has_more":true})",
         ChatHistoryPage{.chat = chat}},
        {R"({"id":"c1","chat":{"messages":{"role":"user"},"has_more":"true","next_cursor":""}})",
         ChatHistoryPage{.chat = chat}},
        {R"({"id":"c1","chat":[{"role":"user"}]})", ChatHistoryPage{.chat = chat}},
        {R"({"id":"c1","chat":{"messages":[null,3,{"role":"user"}],"next_cursor":" 42 "}})",
         ChatHistoryPage{
             .chat = chat, .messages = {{.role = Role::User}}, .nextCursor = u" 42 "_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChatHistoryPage::fromJSON(json(c.text)), c.page) << c.text;
    }
}

} // namespace
} // namespace velmorix::chat
