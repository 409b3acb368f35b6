#include "chat/wire/ChatAgent.h"

#include "core/json/JSONValue.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Scope = ChatAgent::Scope;

TEST(ChatAgentTest, BodiesToAgents)
{
    struct Case
    {
        const char *text;
        std::optional<ChatAgent> agent;
    };
    const Case cases[] = {
        {R"({"id":"a1","name":"Юрист","description":"Договоры","icon":"scale",)"
         R"("starters":["Проверь договор",5,"",null,"Что нового?"],"model_id":"gpt",)"
         R"("project_id":"p1","masking_enabled":true,"level":"edit","can_edit":true,)"
         R"("owner_name":"Анна","thread_count":12})",
         ChatAgent{.id = u"a1"_s,
                   .name = u"Юрист"_s,
                   .description = u"Договоры"_s,
                   .icon = u"scale"_s,
                   .starters = {u"Проверь договор"_s, u""_s, u"Что нового?"_s},
                   .modelID = u"gpt"_s,
                   .projectID = u"p1"_s,
                   .isMaskingEnabled = true,
                   .level = u"edit"_s,
                   .canEdit = true,
                   .ownerName = u"Анна"_s,
                   .chatCount = 12}},
        {R"({"name":"без id"})", std::nullopt},
        {R"({"id":" "})", std::nullopt},
        // "chat_count" is not the agent's count; wrong types take defaults.
        {R"({"id":"a","chat_count":4,"starters":"one","model_id":null,"icon":"",)"
         R"("masking_enabled":"true","can_edit":0})",
         ChatAgent{.id = u"a"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChatAgent::fromJSON(json(c.text)), c.agent) << c.text;
    }
}

TEST(ChatAgentTest, ScopesInOrderWithTheirWireNames)
{
    constexpr auto scopes = allCases<Scope>();
    ASSERT_EQ(scopes.size(), 3U);
    EXPECT_EQ(scopes[0], Scope::Mine);
    EXPECT_EQ(scopes[1], Scope::Shared);
    EXPECT_EQ(scopes[2], Scope::System);
    EXPECT_EQ(toWire(Scope::Mine), u"mine"_s);
    EXPECT_EQ(toWire(Scope::Shared), u"shared"_s);
    EXPECT_EQ(toWire(Scope::System), u"system"_s);
    EXPECT_EQ(fromWire<Scope>(u"System"), std::nullopt);
}

} // namespace
} // namespace velmorix::chat
