#include "chat/wire/ChatProject.h"

#include "core/json/JSONValue.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

TEST(ChatProjectTest, BodiesToProjects)
{
    struct Case
    {
        const char *text;
        std::optional<ChatProject> project;
    };
    const Case cases[] = {
        {R"({"id":"p1","name":"Отчёты","description":"Квартальные","web_search":true,)"
         R"("access_level":"owner","owner":{"name":"Анна"},"chat_count":5.0,"file_count":2,)"
         R"("updated_at":1700000000})",
         ChatProject{.id = u"p1"_s,
                     .name = u"Отчёты"_s,
                     .description = u"Квартальные"_s,
                     .isWebSearchAllowed = true,
                     .accessLevel = u"owner"_s,
                     .ownerName = u"Анна"_s,
                     .chatCount = 5,
                     .fileCount = 2,
                     .updatedAt = secondsAfterEpoch(1700000000)}},
        {R"({"name":"без id"})", std::nullopt},
        {R"({"id":""})", std::nullopt},
        {R"({"id":12})", std::nullopt},
        // An owner given as plain text has no name; counts must be integral numbers.
        {R"({"id":"p","owner":"Анна","owner_name":"Анна","chat_count":"5","file_count":5.5,)"
         R"("web_search":1,"name":null,"updated_at":0})",
         ChatProject{.id = u"p"_s}},
        {R"({"id":"p","owner":{"name":"  "},"chat_count":-3,"file_count":9007199254740992})",
         ChatProject{.id = u"p"_s, .chatCount = -3}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChatProject::fromJSON(json(c.text)), c.project) << c.text;
    }
}

} // namespace
} // namespace velmorix::chat
