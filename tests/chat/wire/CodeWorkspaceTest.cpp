#include "chat/wire/CodeWorkspace.h"

#include "core/json/JSONValue.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

TEST(CodeWorkspaceTest, BodiesToWorkspaces)
{
    struct Case
    {
        const char *text;
        std::optional<CodeWorkspace> workspace;
    };
    const Case cases[] = {
        {R"({"id":"w1","name":"backend","description":"API","runner_id":"r1","project_id":"p1",)"
         R"("model_id":"gpt","status":"ready","last_error":"disk full","updated_at":1700000000.5})",
         CodeWorkspace{.id = u"w1"_s,
                       .name = u"backend"_s,
                       .description = u"API"_s,
                       .runnerID = u"r1"_s,
                       .projectID = u"p1"_s,
                       .modelID = u"gpt"_s,
                       .status = u"ready"_s,
                       .lastError = u"disk full"_s,
                       .updatedAt = secondsAfterEpoch(1700000000.5)}},
        {R"({"name":"без id"})", std::nullopt},
        {R"({"id":"  "})", std::nullopt},
        {R"({"id":"w","name":1,"status":false,"runner_id":"","last_error":" ","updated_at":-1})",
         CodeWorkspace{.id = u"w"_s}},
        {R"({"id":"w","status":"","model_id":""})", CodeWorkspace{.id = u"w"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CodeWorkspace::fromJSON(json(c.text)), c.workspace) << c.text;
    }
}

} // namespace
} // namespace velmorix::chat
