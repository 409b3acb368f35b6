#include "chat/library/ModelsService.h"

#include "tests/chat/library/CatalogueServiceTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

class ModelsServiceTest : public CatalogueServiceFixture
{
protected:
    ModelsService service{client};
};

TEST_F(ModelsServiceTest, ModelsComeFromTheDataArray)
{
    using Kind = ChatModelOption::Kind;
    struct Case
    {
        QByteArray reply;
        // None: malformed.
        std::optional<std::vector<ChatModelOption>> models;
    };
    const Case cases[] = {
        {R"({"data":[{"id":"gpt","name":"GPT","owned_by":"openai","price_level":2},)"
         R"({"name":"без id"},{"id":" "},"auto",{"id":"veo","type":"video"}],"object":"list"})",
         std::vector<ChatModelOption>{
             {.id = u"gpt"_s, .name = u"GPT"_s, .ownedBy = u"openai"_s, .priceTier = 2},
             {.id = u"veo"_s, .name = u"veo"_s, .kind = Kind::Video}}},
        {R"({"data":[]})", std::vector<ChatModelOption>()},
        {R"({"data":{}})", std::nullopt},
        {R"({"data":null})", std::nullopt},
        {R"({"models":[]})", std::nullopt},
        {R"([{"id":"gpt"}])", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        server.on("GET", u"/api/models").reply(ScriptedReply::json(200, c.reply));
        if (c.models) {
            EXPECT_EQ(runToEnd(service.models({})), *c.models);
        } else {
            EXPECT_TRUE(isMalformed(outcomeOf(service.models({}))));
        }
    }
}

} // namespace
} // namespace velmorix::chat
