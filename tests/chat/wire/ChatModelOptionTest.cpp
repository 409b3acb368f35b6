#include "chat/wire/ChatModelOption.h"

#include "core/json/JSONValue.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Kind = ChatModelOption::Kind;

TEST(ChatModelOptionTest, BodiesToModels)
{
    struct Case
    {
        const char *text;
        std::optional<ChatModelOption> model;
    };
    const Case cases[] = {
        {R"({"id":"veo","name":"Veo","type":"video_editing","owned_by":"google",)"
         R"("price_level":2,"price_tier":3})",
         ChatModelOption{.id = u"veo"_s,
                         .name = u"Veo"_s,
                         .kind = Kind::VideoEditing,
                         .ownedBy = u"google"_s,
                         .priceTier = 2}},
        {R"({"name":"без id","type":"chat"})", std::nullopt},
        {R"({"id":"\t"})", std::nullopt},
        // Without a name the id stands in; an unknown type is a chat model.
        {R"({"id":"m","name":"  ","type":"audio","owned_by":7})",
         ChatModelOption{.id = u"m"_s, .name = u"m"_s}},
        {R"({"id":"m","type":"Image"})", ChatModelOption{.id = u"m"_s, .name = u"m"_s}},
        {R"({"id":"m","type":"image","price_level":"2","price_tier":3})",
         ChatModelOption{.id = u"m"_s, .name = u"m"_s, .kind = Kind::Image, .priceTier = 3}},
        {R"({"id":"m","type":"video","price_level":1.5,"price_tier":"3"})",
         ChatModelOption{.id = u"m"_s, .name = u"m"_s, .kind = Kind::Video}},
        {R"({"id":"m","price_tier":0})",
         ChatModelOption{.id = u"m"_s, .name = u"m"_s, .priceTier = 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChatModelOption::fromJSON(json(c.text)), c.model) << c.text;
    }
}

TEST(ChatModelOptionTest, AutomaticChoiceIdentifier)
{
    EXPECT_EQ(ChatModelOption::autoID, u"auto"_s);
}

} // namespace
} // namespace velmorix::chat
