#include "chat/library/FilesService.h"

#include "tests/chat/library/CatalogueServiceTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

class FilesServiceTest : public CatalogueServiceFixture
{
protected:
    FilesService service{client};
};

// The parts of a multipart/form-data body, each as its head lines and its content.
struct FormPart
{
    QList<QByteArray> head;
    QByteArray content;
};

QList<FormPart> formParts(const QByteArray &body, const QByteArray &boundary)
{
    QList<FormPart> parts;
    const QByteArray delimiter = "--" + boundary;
    const QByteArray opening = delimiter + "\r\n";
    const QByteArray separator = "\r\n" + delimiter;
    const QByteArray closing = separator + "--\r\n";
    if (!body.startsWith(opening) || !body.endsWith(closing))
        return parts;
    qsizetype at = delimiter.size() + 2;
    for (;;) {
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        const qsizetype next = body.indexOf(separator, at);
        if (headEnd < 0 || next < 0 || headEnd > next)
            return parts;
        parts.append(
            {body.mid(at, headEnd - at).split('\n'), body.mid(headEnd + 4, next - headEnd - 4)});
        for (QByteArray &line : parts.last().head)
            line = line.trimmed();
        at = next + 2 + delimiter.size();
        if (body.mid(at, 2) == "--")
            return parts;
        at += 2;
    }
}

TEST_F(FilesServiceTest, UploadsOneFilePart)
{
    server.on("POST", u"/api/v1/files/")
        .reply(ScriptedReply::json(
            200, R"({"id":"f1","filename":"отчёт 1.pdf","meta":{"content_type":"application/pdf",)"
                 R"("size":7,"thumbnail_file_id":"f1-t"}})"));
    const QByteArray data("%PDF\0\r\n--x", 11);

    const UploadedFile file =
        runToEnd(service.upload(u"отчёт 1.pdf"_s, u"application/pdf"_s, data, {}));

    EXPECT_EQ(file, (UploadedFile{.id = u"f1"_s,
                                  .name = u"отчёт 1.pdf"_s,
                                  .contentType = u"application/pdf"_s,
                                  .size = 7,
                                  .thumbnailFileID = u"f1-t"_s}));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/files/?process=false");
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    ASSERT_TRUE(contentType.startsWith(prefix)) << contentType.toStdString();
    const QList<FormPart> parts = formParts(request.body, contentType.mid(prefix.size()));
    ASSERT_EQ(parts.size(), 1) << "one file part, no form fields";
    EXPECT_EQ(
        parts[0].head,
        (QList<QByteArray>{
            u"Content-Disposition: form-data; name=\"file\"; filename=\"отчёт 1.pdf\""_s.toUtf8(),
            "Content-Type: application/pdf"}));
    EXPECT_EQ(parts[0].content, data);
}

TEST_F(FilesServiceTest, AnUploadReplyWithoutAFileIsMalformed)
{
    const QByteArray replies[] = {R"({})", R"({"id":"  ","filename":"a.txt"})", R"({"id":5})",
                                  R"([{"id":"f1"}])", ""};
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        server.on("POST", u"/api/v1/files/").reply(ScriptedReply::json(200, reply));
        EXPECT_TRUE(isMalformed(
            outcomeOf(service.upload(u"a.txt"_s, u"text/plain"_s, QByteArrayLiteral("a"), {}))));
    }
}

TEST_F(FilesServiceTest, ContentsComeAsTheyAreSent)
{
    const QByteArray bodies[] = {QByteArray("\x89PNG\r\n\0\x1a", 8), "{not json", "", "null"};
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        server.on("GET", u"/api/v1/files/f1/content")
            .reply(ScriptedReply::text(200, body).withHeader("Content-Type", "image/png"));
        server.on("GET", u"/api/v1/files/f1/thumbnail").reply(ScriptedReply::text(200, body));
        EXPECT_EQ(runToEnd(service.content(u"f1"_s, {})), body);
        EXPECT_EQ(runToEnd(service.thumbnail(u"f1"_s, {})), body);
    }
}

} // namespace
} // namespace velmorix::chat
