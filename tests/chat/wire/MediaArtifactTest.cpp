#include "chat/wire/MediaArtifact.h"

#include "core/json/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

std::optional<MediaArtifact> decode(const char *json, std::optional<MediaArtifact::Kind> kind = {})
{
    return MediaArtifact::fromJSON(JSONValue::parseData(json), kind, u"fb"_s);
}

TEST(MediaArtifactTest, Decoding)
{
    EXPECT_FALSE(decode("[]"));
    EXPECT_FALSE(decode("\"x\""));

    const auto image = decode(R"({"file_id":"f 1"})");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->kind, MediaArtifact::Kind::Image);
    EXPECT_EQ(image->status, MediaArtifact::Status::Succeeded);
    EXPECT_EQ(image->url, u"/api/v1/files/f%201/content"_s);

    EXPECT_EQ(decode(R"({"status":"failed","file_id":"f"})")->url, std::nullopt);
    EXPECT_EQ(decode(R"({"status":"pending","file_id":"f"})")->url, u"/api/v1/files/f/content"_s);
    const auto script = decode(R"json({"url":"javascript:alert(1)","file_id":"f"})json");
    EXPECT_EQ(script->url, u"/api/v1/files/f/content"_s);
    EXPECT_EQ(decode(R"({"url":"file:///etc/passwd"})")->url, std::nullopt);
    EXPECT_EQ(decode(R"({"url":"https://cdn.example/x.png"})")->url,
              u"https://cdn.example/x.png"_s);
    for (const char *json :
         {R"({"file_id":".."})", R"({"file_id":"a/b"})", R"({"file_id":"  "})"}) {
        EXPECT_EQ(decode(json)->fileID, std::nullopt) << json;
    }
    EXPECT_EQ(decode(R"({"failure_class":"nope","status":"done"})")->failureClass, std::nullopt);
    EXPECT_EQ(decode(R"({"status":"done"})")->status, MediaArtifact::Status::Succeeded);
    EXPECT_EQ(decode(R"({"media_type":"video"})")->kind, MediaArtifact::Kind::Video);
    EXPECT_EQ(decode(R"({"media_type":"video"})", MediaArtifact::Kind::Image)->kind,
              MediaArtifact::Kind::Image);
}

TEST(MediaArtifactTest, IdentityAndStates)
{
    const auto all = decode(R"({"file_id":"f","prediction_id":"p","url":"/u"})");
    EXPECT_EQ(all->identityKeys(), (QStringList{u"file:f"_s, u"prediction:p"_s, u"url:/u"_s}));
    EXPECT_EQ(all->id(), u"file:f"_s);
    const auto bare = decode(R"({})");
    EXPECT_EQ(bare->id(), u"fb"_s);
    EXPECT_TRUE(bare->isFailed());
    EXPECT_FALSE(bare->isReady());
}

TEST(MediaArtifactTest, Merging)
{
    std::vector<MediaArtifact> media{*decode(R"({"file_id":"f","model_id":"m"})")};
    merge(media, *decode(R"({"status":"pending","file_id":"f"})"));
    EXPECT_EQ(media[0].status, MediaArtifact::Status::Succeeded);

    merge(media, *decode(R"({"status":"failed","file_id":"f","failure_class":"timeout"})"));
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0].status, MediaArtifact::Status::Failed);
    EXPECT_EQ(media[0].url, std::nullopt);
    EXPECT_EQ(media[0].fileID, u"f"_s);
    EXPECT_EQ(media[0].modelID, u"m"_s);

    std::vector<MediaArtifact> video{*decode(R"({"prediction_id":"p","status":"pending"})")};
    merge(video, *decode(R"({"prediction_id":"p","file_id":"g"})"));
    EXPECT_EQ(video[0].id(), u"prediction:p"_s);
    merge(video, *decode(R"({"file_id":"other"})"));
    EXPECT_EQ(video.size(), 2u);
}

TEST(MediaArtifactTest, ResolvedFileID)
{
    const auto fromURL = [](const char *url) {
        MediaArtifact artifact;
        artifact.url = QString::fromUtf8(url);
        return artifact.resolvedFileID();
    };
    EXPECT_EQ(fromURL("/api/v1/files/a%20b/content?x=1"), u"a b"_s);
    EXPECT_EQ(fromURL("/api/v1/files/content"), std::nullopt);
    EXPECT_EQ(fromURL("https://host/api/v1/files/a/content"), std::nullopt);
    EXPECT_EQ(fromURL("/api/v1/files/%2E%2E/content"), std::nullopt);
}

} // namespace
} // namespace velmorix::chat
