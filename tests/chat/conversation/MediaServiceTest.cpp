#include "chat/conversation/MediaService.h"

#include "tests/chat/library/CatalogueServiceTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

class MediaServiceTest : public CatalogueServiceFixture
{
protected:
    MediaService service{client};
};

MediaArtifact video(MediaArtifact::Status status)
{
    MediaArtifact artifact;
    artifact.kind = MediaArtifact::Kind::Video;
    artifact.status = status;
    return artifact;
}

TEST_F(MediaServiceTest, AsksTheStatusOfOnePrediction)
{
    server.on("GET", u"/api/v1/videos/predictions/p-1/status")
        .reply(ScriptedReply::json(200, R"({"status":"processing"})"));

    const MediaArtifact artifact = runToEnd(service.videoStatus(u"p-1"_s, {}));

    MediaArtifact expected = video(MediaArtifact::Status::Pending);
    expected.predictionID = u"p-1"_s;
    EXPECT_EQ(artifact, expected);
    EXPECT_EQ(artifact.id(), u"prediction:p-1"_s);
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v1/videos/predictions/p-1/status");
    EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(MediaServiceTest, OnlyTheTwoFinalWordsEndTheWait)
{
    struct Case
    {
        const char *reply;
        MediaArtifact expected;
    };
    MediaArtifact done = video(MediaArtifact::Status::Succeeded);
    done.fileID = u"f 1"_s;
    done.url = u"/api/v1/files/f%201/content"_s;
    done.contentType = u"video/mp4"_s;
    done.modelID = u"veo"_s;
    done.predictionID = u"p-1"_s;
    MediaArtifact refused = video(MediaArtifact::Status::Failed);
    refused.fileID = u"f1"_s;
    refused.predictionID = u"server-p"_s;
    refused.failureClass = MediaArtifact::FailureClass::Moderation;
    MediaArtifact pendingWithFile = video(MediaArtifact::Status::Pending);
    pendingWithFile.fileID = u"f1"_s;
    pendingWithFile.url = u"/api/v1/files/f1/content"_s;
    pendingWithFile.predictionID = u"p-1"_s;
    MediaArtifact pending = video(MediaArtifact::Status::Pending);
    pending.predictionID = u"p-1"_s;
    const Case cases[] = {
        {R"({"status":"succeeded","file_id":"f 1","content_type":"video/mp4","model_id":"veo",)"
         R"("media_type":"image"})",
         done},
        {R"({"status":"failed","file_id":"f1","prediction_id":"server-p",)"
         R"("failure_class":"moderation"})",
         refused},
        {R"({"status":"starting","file_id":"f1"})", pendingWithFile},
        {R"({"status":"Succeeded"})", pending},
        {R"({"status":true})", pending},
        {R"({"prediction_id":"  "})", pending},
        {R"({})", pending},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        server.on("GET", u"/api/v1/videos/predictions/p-1/status")
            .reply(ScriptedReply::json(200, c.reply));
        EXPECT_EQ(runToEnd(service.videoStatus(u"p-1"_s, {})), c.expected);
    }
}

TEST_F(MediaServiceTest, AGoneGenerationIsAnExpiredVideo)
{
    server.on("GET", u"/api/v1/videos/predictions/p-1/status")
        .reply(ScriptedReply::json(404, R"({"detail":"Not found","file_id":"f1"})"));

    const MediaArtifact artifact = runToEnd(service.videoStatus(u"p-1"_s, {}));

    MediaArtifact expected = video(MediaArtifact::Status::Failed);
    expected.predictionID = u"p-1"_s;
    expected.failureClass = MediaArtifact::FailureClass::Expired;
    EXPECT_EQ(artifact, expected);
    EXPECT_TRUE(artifact.isFailed());
}

TEST_F(MediaServiceTest, OtherFailuresPassThrough)
{
    const std::pair<int, QByteArray> refusals[] = {
        {500, R"({"detail":"boom"})"}, {401, ""}, {403, ""}, {410, ""}};
    for (const auto &[status, body] : refusals) {
        SCOPED_TRACE(status);
        server.on("GET", u"/api/v1/videos/predictions/p-1/status")
            .reply(ScriptedReply::json(status, body));
        const CallOutcome outcome = outcomeOf(service.videoStatus(u"p-1"_s, {}));
        ASSERT_EQ(outcome.kind, CallOutcome::Kind::API);
        ASSERT_TRUE(outcome.apiError->serverError());
        EXPECT_EQ(outcome.apiError->serverError()->status, status);
    }

    server.on("GET", u"/api/v1/videos/predictions/p-2/status").reply(ScriptedReply::hangUp());
    const CallOutcome lost = outcomeOf(service.videoStatus(u"p-2"_s, {}));
    ASSERT_EQ(lost.kind, CallOutcome::Kind::API);
    EXPECT_TRUE(lost.apiError->connectionFailure());
}

TEST_F(MediaServiceTest, ARepliedNonObjectIsMalformed)
{
    const QByteArray replies[] = {"[]", R"("succeeded")", "null", "", "3", "{oops"};
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        server.on("GET", u"/api/v1/videos/predictions/p-1/status")
            .reply(ScriptedReply::json(200, reply));
        EXPECT_TRUE(isMalformed(outcomeOf(service.videoStatus(u"p-1"_s, {}))));
    }
}

TEST_F(MediaServiceTest, PredictionIdsStayOnePathSegmentOfTheServer)
{
    int asked = 0;
    tokens->onAsk = [&asked] { ++asked; };
    const QString refused[] = {u""_s, u"/"_s, u"a/b"_s, u"//evil.example/x"_s, u"."_s, u".."_s};
    for (const QString &id : refused) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(outcomeOf(service.videoStatus(id, {})).kind,
                  CallOutcome::Kind::InvalidIdentifier);
    }
    EXPECT_EQ(asked, 0) << "no refused call got as far as asking for a token";
    EXPECT_TRUE(server.requests().isEmpty());

    // Whatever else the id holds is escaped into the one segment and the request reaches this
    // server only.
    server.on("GET", u"/api/v1/videos/predictions/@evil.example:80?a#b/status")
        .reply(ScriptedReply::json(200, R"({"status":"succeeded"})"));
    const QString odd = u"@evil.example:80?a#b"_s;
    const MediaArtifact artifact = runToEnd(service.videoStatus(odd, {}));
    EXPECT_EQ(artifact.predictionID, odd);
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.decodedPath(), u"/api/v1/videos/predictions/"_s + odd + u"/status"_s);
    EXPECT_TRUE(request.rawQuery.isEmpty());
}

} // namespace
} // namespace velmorix::chat
