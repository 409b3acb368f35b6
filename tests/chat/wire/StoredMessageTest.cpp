#include "chat/wire/StoredMessage.h"

#include "core/json/JSONValue.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Role = StoredMessage::Role;

TEST(StoredMessageTest, BodiesToMessages)
{
    struct Case
    {
        const char *text;
        std::optional<StoredMessage> message;
    };
    const Case cases[] = {
        {R"({"id":"m1","role":"assistant","content":"Готово.","model":"gpt","modelMode":"auto",)"
         R"("status":"done","file_stop_notices":[{"file":"a"},2]})",
         StoredMessage{.id = u"m1"_s,
                       .role = Role::Assistant,
                       .content = u"Готово."_s,
                       .model = u"gpt"_s,
                       .isAutoModel = true,
                       .status = u"done"_s,
                       .fileNotices = {json(R"({"file":"a"})"), JSONValue(2)}}},
        // The role alone decides.
        {R"({"id":"m1","content":"x"})", std::nullopt},
        {R"({"role":"system","content":"x"})", std::nullopt},
        {R"({"role":"User"})", std::nullopt},
        {R"({"role":1})", std::nullopt},
        {R"(null)", std::nullopt},
        {R"({"role":"user"})", StoredMessage{.role = Role::User}},
        {R"({"id":"  ","role":"user","content":7,"model":"","modelMode":"AUTO","status":" ",)"
         R"("file_stop_notices":{"a":1}})",
         StoredMessage{.role = Role::User}},
        // Content parts: strings and the text of objects, run together; other parts skipped.
        {R"({"role":"user","content":[{"type":"text","text":"Смотри: "},{"type":"image"},)"
         R"("фото",{"text":3},7,null]})",
         StoredMessage{.role = Role::User, .content = u"Смотри: фото"_s}},
        // An empty versions list leaves the message's own members in charge.
        {R"({"role":"assistant","versions":[],"content":"свой","model":"m","modelMode":"auto",)"
         R"("file_stop_notices":[1]})",
         StoredMessage{.role = Role::Assistant,
                       .content = u"свой"_s,
                       .model = u"m"_s,
                       .isAutoModel = true,
                       .fileNotices = {JSONValue(1)}}},
        // Only the last of several versions counts.
        {R"({"role":"assistant","content":"base","model":"m0","versions":[)"
         R"({"content":"first","model":"m1","modelMode":"auto","file_stop_notices":[1]},)"
         R"({"content":"second","model":"m2","modelMode":"manual","file_stop_notices":[2,3]}]})",
         StoredMessage{.role = Role::Assistant,
                       .content = u"second"_s,
                       .model = u"m2"_s,
                       .fileNotices = {JSONValue(2), JSONValue(3)}}},
        // A version's content array without text is still its content: empty, no fallback.
        {R"({"role":"assistant","content":"base","versions":[{"content":[{"type":"image"}]}]})",
         StoredMessage{.role = Role::Assistant}},
        // A version lacking content, model, mode and notices falls back to the message's own.
        {R"({"role":"assistant","content":"base","model":"m0","modelMode":"auto",)"
         R"("file_stop_notices":[1],"versions":[{"content":5,"model":" "}]})",
         StoredMessage{.role = Role::Assistant,
                       .content = u"base"_s,
                       .model = u"m0"_s,
                       .isAutoModel = true,
                       .fileNotices = {JSONValue(1)}}},
        // A mode or notices member present in the version rules even when null.
        {R"({"role":"assistant","modelMode":"auto","file_stop_notices":[1,2],)"
         R"("versions":[{"modelMode":null,"file_stop_notices":null}]})",
         StoredMessage{.role = Role::Assistant}},
        // The status is the message's, never the version's.
        {R"({"role":"assistant","versions":[{"status":"done","id":"v"}]})",
         StoredMessage{.role = Role::Assistant}},
        // A version that is no object has no members.
        {R"({"role":"assistant","content":"base","versions":["text"]})",
         StoredMessage{.role = Role::Assistant, .content = u"base"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StoredMessage::fromJSON(json(c.text)), c.message) << c.text;
    }
}

} // namespace
} // namespace velmorix::chat
