#include "chat/turn/TurnRequest.h"

#include "chat/wire/ContentAttachment.h"
#include "core/json/JSONValue.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

std::string bodyOf(const TurnRequest &request)
{
    return request.jsonValue().encode().toStdString();
}

std::string metadataOf(const TurnMetadata &metadata)
{
    return metadata.jsonValue().encode().toStdString();
}

TEST(TurnRequestTest, BodyWithScreenOnIsByteExact)
{
    const ContentAttachment photo{.uid = u"u1"_s,
                                  .name = u"a.png"_s,
                                  .url = u"/api/v1/files/f1/content"_s,
                                  .fileID = u"f1"_s};
    const TurnRequest request{
        .chatID = u"c1"_s,
        .requestID = u"r1"_s,
        .model = u"auto"_s,
        .messages = {{StoredMessage::Role::Assistant, u"Готово."_s},
                     TurnMessage::user(u"Что на фото?"_s, {photo})},
        .metadata = {.isMaskingEnabled = true,
                     .projectID = u"p1"_s,
                     .agentID = u"a1"_s,
                     .interruptID = u"i1"_s,
                     .excludedMediaModels = {u"flux"_s, u"veo"_s},
                     .screenDeviceID = u"mac-1"_s,
                     // Offered wins over a mark of not offered.
                     .screenOff = ScreenOffMark{u"mac-1"_s, ScreenOffMark::Reason::ChatOff}},
        .fileIDs = {u"f1"_s, u"f2"_s},
    };
    EXPECT_EQ(
        bodyOf(request),
        R"({"chat_id":"c1","features":{},"file_stop_notices_v1":true,)"
        R"("files":[{"id":"f1"},{"id":"f2"}],"filter_ids":[],)"
        R"("messages":[{"content":"Готово.","role":"assistant"},)"
        R"({"content":"<attachment uid=\"u1\" name=\"a.png\" url=\"/api/v1/files/f1/content\" )"
        R"(file_id=\"f1\" />\n\nЧто на фото?","role":"user"}],)"
        R"("metadata":{"agent_id":"a1","desktop_screen":true,"device_id":"mac-1",)"
        R"("excluded_media_models":["flux","veo"],"interrupt_id":"i1","masking_enabled":true,)"
        R"("project_id":"p1","web_search":false},)"
        R"("model":"auto","request_id":"r1","stream":true,"tool_ids":[],"tool_servers":[],)"
        R"("variables":{}})");
}

TEST(TurnRequestTest, BodyWithScreenOffIsByteExact)
{
    const TurnRequest request{
        .chatID = u"c2"_s,
        .requestID = u"r2"_s,
        .model = u"gpt-x"_s,
        .messages = {TurnMessage::user(u"Привет"_s, {})},
        .metadata = {.isWebSearchEnabled = true,
                     .screenOff = ScreenOffMark{u"mac-1"_s, ScreenOffMark::Reason::SettingsOff}},
    };
    EXPECT_EQ(bodyOf(request),
              R"({"chat_id":"c2","features":{},"file_stop_notices_v1":true,"files":[],)"
              R"("filter_ids":[],"messages":[{"content":"Привет","role":"user"}],)"
              R"("metadata":{"desktop_screen_off":"settings_off","device_id":"mac-1",)"
              R"("masking_enabled":false,"web_search":true},)"
              R"("model":"gpt-x","request_id":"r2","stream":true,"tool_ids":[],)"
              R"("tool_servers":[],"variables":{}})");
}

TEST(TurnRequestTest, BodyWithShellIsByteExact)
{
    const TurnRequest request{
        .chatID = u"c3"_s,
        .requestID = u"r3"_s,
        .model = u"auto"_s,
        .messages = {TurnMessage::user(u"ls"_s, {})},
        .metadata = {.screenDeviceID = u"mac-screen"_s,
                     .shellDeviceID = u"mac-shell"_s,
                     // Present but empty is still sent.
                     .shellFolderID = u""_s},
    };
    EXPECT_EQ(bodyOf(request),
              R"({"chat_id":"c3","features":{},"file_stop_notices_v1":true,"files":[],)"
              R"("filter_ids":[],"messages":[{"content":"ls","role":"user"}],)"
              R"("metadata":{"desktop_folder":"","desktop_screen":true,"desktop_shell":true,)"
              R"("device_id":"mac-shell","masking_enabled":false,"web_search":false},)"
              R"("model":"auto","request_id":"r3","stream":true,"tool_ids":[],)"
              R"("tool_servers":[],"variables":{}})");
}

TEST(TurnRequestTest, BodyWithWorkspaceSendsNoShellTarget)
{
    const TurnRequest request{
        .chatID = u"c4"_s,
        .requestID = u"r4"_s,
        .model = u"auto"_s,
        .messages = {},
        .metadata = {.workspaceID = u"w1"_s,
                     .shellDeviceID = u"mac-shell"_s,
                     .shellFolderID = u"folder-1"_s},
    };
    EXPECT_EQ(bodyOf(request),
              R"({"chat_id":"c4","features":{},"file_stop_notices_v1":true,"files":[],)"
              R"("filter_ids":[],"messages":[],)"
              R"("metadata":{"masking_enabled":false,"web_search":false,"workspace_id":"w1"},)"
              R"("model":"auto","request_id":"r4","stream":true,"tool_ids":[],)"
              R"("tool_servers":[],"variables":{}})");
}

TEST(TurnRequestTest, MetadataLeavesOutOnlyWhatIsAbsent)
{
    struct Case
    {
        const char *name;
        TurnMetadata metadata;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing optional", {}, R"({"masking_enabled":false,"web_search":false})"},
        {"empty exclusion list",
         {.isMaskingEnabled = true, .excludedMediaModels = {}},
         R"({"masking_enabled":true,"web_search":false})"},
        {"folder without a shell device",
         {.shellFolderID = u"folder"_s},
         R"({"masking_enabled":false,"web_search":false})"},
        {"screen off with no apps",
         {.screenOff = ScreenOffMark{u"d"_s, ScreenOffMark::Reason::NoApps}},
         R"({"desktop_screen_off":"no_apps","device_id":"d","masking_enabled":false,)"
         R"("web_search":false})"},
        {"screen off replaced by the shell device",
         {.screenOff = ScreenOffMark{u"d1"_s, ScreenOffMark::Reason::ChatOff},
          .shellDeviceID = u"d2"_s},
         R"({"desktop_screen_off":"chat_off","desktop_shell":true,"device_id":"d2",)"
         R"("masking_enabled":false,"web_search":false})"},
        {"empty strings are sent",
         {.projectID = u""_s, .agentID = u""_s},
         R"({"agent_id":"","masking_enabled":false,"project_id":"","web_search":false})"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(metadataOf(c.metadata), c.expected) << c.name;
    }
}

TEST(TurnRequestTest, UserMessageJoinsTagsAndUntrimmedText)
{
    const ContentAttachment first{.uid = u"1"_s, .name = u"a"_s, .url = u"/a"_s};
    const ContentAttachment second{.uid = u"2"_s, .name = u"b"_s, .url = u"/b"_s};
    struct Case
    {
        QString text;
        std::vector<ContentAttachment> attachments;
        QString content;
    };
    const Case cases[] = {
        {u"  привет \n"_s, {}, u"  привет \n"_s},
        {u""_s, {first, second}, first.tag() + u"\n\n"_s + second.tag()},
        {u" "_s, {first}, first.tag() + u"\n\n "_s},
        {u""_s, {}, u""_s},
    };
    for (const Case &c : cases) {
        const TurnMessage message = TurnMessage::user(c.text, c.attachments);
        EXPECT_EQ(message.role, StoredMessage::Role::User);
        EXPECT_EQ(message.content, c.content);
    }
}

TEST(TurnRequestTest, ScreenOffReasonsConvertExactly)
{
    using Reason = ScreenOffMark::Reason;
    EXPECT_EQ(allCases<Reason>(),
              (std::array{Reason::ChatOff, Reason::NoApps, Reason::SettingsOff}));
    EXPECT_EQ(fromWire<Reason>(u"settings_off"), Reason::SettingsOff);
    EXPECT_EQ(fromWire<Reason>(u"Settings_off"), std::nullopt);
    EXPECT_EQ(fromWire<Reason>(u"settings_off "), std::nullopt);
    for (const Reason reason : allCases<Reason>()) {
        EXPECT_EQ(fromWire<Reason>(toWire(reason)), reason);
    }
}

} // namespace
} // namespace velmorix::chat
