#include "chat/content/ContentFile.h"
#include "chat/wire/FileLinks.h"
#include "chat/wire/PauseState.h"
#include "core/json/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

TEST(MessageContentTest, FileExtensions)
{
    const std::pair<QString, QString> cases[] = {
        {u"Report.PDF"_s, u"pdf"_s}, {u"archive.tar.gz"_s, u"gz"_s}, {u".env"_s, u"env"_s},
        {u"notes."_s, u"notes"_s},   {u"README"_s, u""_s},           {u"..."_s, u""_s}};
    for (const auto &[name, extension] : cases) {
        EXPECT_EQ(ContentFile(u"id"_s, name).fileExtension, extension) << name.toStdString();
    }
}

TEST(MessageContentTest, FilePathsEncodeTheIdAsOneSegment)
{
    EXPECT_EQ(FileLinks::content(u"a/b"_s), u"/api/v1/files/a%2Fb/content"_s);
    EXPECT_EQ(FileLinks::thumbnail(u"../x?y#z"_s), u"/api/v1/files/..%2Fx%3Fy%23z/thumbnail"_s);
}

TEST(MessageContentTest, PauseFromJSON)
{
    const auto read = [](const char *json) {
        return PauseState::fromJSON(JSONValue::parseData(json));
    };
    const auto pause =
        read(R"({"type":"interrupt","kind":"media-model-select","interrupt_id":"i1"})");
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->status, PauseState::Status::Awaiting);
    EXPECT_EQ(pause->prompt, u""_s);
    EXPECT_EQ(pause->turnID, std::nullopt);
    EXPECT_EQ(pause->answer, std::nullopt);
    EXPECT_EQ(pause->mediaKind(), MediaPause::Kind::ModelSelect);

    EXPECT_EQ(read(R"({"type":"interrupt","kind":"k","interrupt_id":"i","status":"done"})")->status,
              PauseState::Status::Awaiting);
    EXPECT_EQ(read(R"({"type":"interrupt","kind":"k","interrupt_id":"i","status":1})")->status,
              PauseState::Status::Awaiting);
    EXPECT_EQ(read(R"({"type":"interrupt","kind":"k","interrupt_id":"i","status":"resolved",
                      "resolution":{"answer":"да"}})")
                  ->answer,
              u"да"_s);
    EXPECT_EQ(read(R"({"type":"interrupt","kind":"k","interrupt_id":"i","resolution":{}})")->answer,
              std::nullopt);
    EXPECT_FALSE(read(R"({"type":"Interrupt","kind":"k","interrupt_id":"i"})"));
    EXPECT_FALSE(read(R"({"type":"interrupt","kind":" ","interrupt_id":"i"})"));
    EXPECT_EQ(read(R"({"type":"interrupt","kind":"other","interrupt_id":"i"})")->mediaKind(),
              std::nullopt);
}

} // namespace
} // namespace velmorix::chat
