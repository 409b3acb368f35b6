#include "chat/wire/ContentAttachment.h"

#include "chat/wire/UploadedFile.h"
#include "tests/chat/turn/TurnTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

TEST(ContentAttachmentTest, TagWritesTheThreeRequiredAttributesEvenWhenEmpty)
{
    EXPECT_EQ(ContentAttachment{}.tag(), u"<attachment uid=\"\" name=\"\" url=\"\" />"_s);
}

TEST(ContentAttachmentTest, TagWritesPresentOptionalAttributesInFixedOrder)
{
    const ContentAttachment attachment{
        .uid = u"u1"_s,
        .name = u"clip.mp4"_s,
        .url = u"/api/v1/files/f1/content"_s,
        .fileID = u"f1"_s,
        .thumbnailFileID = u""_s,
        .mimeType = u"video/mp4"_s,
        .duration = 12.0,
        .resolution = u"1920x1080"_s,
    };
    EXPECT_EQ(attachment.tag(),
              u"<attachment uid=\"u1\" name=\"clip.mp4\" url=\"/api/v1/files/f1/content\" "
              "duration=\"12\" resolution=\"1920x1080\" file_id=\"f1\" thumbnail_file_id=\"\" "
              "mime_type=\"video/mp4\" />"_s);
}

TEST(ContentAttachmentTest, TagEscapesQuotesAndAngleBracketsButNotAmpersands)
{
    const ContentAttachment attachment{.uid = u"a\"b"_s, .name = u"<x> & \"y\".txt"_s};
    EXPECT_EQ(attachment.tag(),
              u"<attachment uid=\"a&quot;b\" name=\"&lt;x&gt; & &quot;y&quot;.txt\" "
              "url=\"\" />"_s);
}

TEST(ContentAttachmentTest, DurationIsWholeBelowTenToTheFifteenthAndShortestOtherwise)
{
    struct Case
    {
        double duration;
        QString text;
    };
    const Case cases[] = {
        {12.0, u"12"_s},
        {-3.0, u"-3"_s},
        {12.5, u"12.5"_s},
        {0.1, u"0.1"_s},
        {999999999999999.0, u"999999999999999"_s},
        {1e15, u"1e+15"_s},
        {2.5e16, u"2.5e+16"_s},
        {0.00001, u"1e-05"_s},
        {std::nan(""), u"nan"_s},
        {std::numeric_limits<double>::infinity(), u"inf"_s},
        {-std::numeric_limits<double>::infinity(), u"-inf"_s},
    };
    for (const Case &c : cases) {
        const ContentAttachment attachment{.duration = c.duration};
        EXPECT_EQ(attachment.tag(),
                  u"<attachment uid=\"\" name=\"\" url=\"\" duration=\""_s + c.text + u"\" />"_s)
            << c.duration;
    }
}

TEST(ContentAttachmentTest, IdPrefersUidThenFileIDThenURL)
{
    EXPECT_EQ((ContentAttachment{.url = u"/x"_s}.id()), u"/x"_s);
    EXPECT_EQ((ContentAttachment{.url = u"/x"_s, .fileID = u"f"_s}.id()), u"f"_s);
    EXPECT_EQ((ContentAttachment{.uid = u"u"_s, .url = u"/x"_s, .fileID = u"f"_s}.id()), u"u"_s);
}

TEST(ContentAttachmentTest, IsImageByTheContentTypeInAnyCase)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        {u"Image/PNG"_s, true},   {u"image/jpeg"_s, true}, {u"IMAGE/"_s, true},
        {std::nullopt, false},    {u""_s, false},          {u"image"_s, false},
        {u" image/png"_s, false}, {u"video/mp4"_s, false}, {u"application/image"_s, false},
    };
    for (const auto &[mimeType, isImage] : cases) {
        SCOPED_TRACE(mimeType.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ContentAttachment{.mimeType = mimeType}.isImage(), isImage);
    }
}

TEST(ContentAttachmentTest, FromAnUploadedFileFetchesItsContentPath)
{
    const UploadedFile file{.id = u"a/b c"_s,
                            .name = u"фото.png"_s,
                            .contentType = u"image/png"_s,
                            .size = 42,
                            .thumbnailFileID = u"t1"_s};
    EXPECT_EQ(ContentAttachment::fromFile(u"u1"_s, file),
              (ContentAttachment{.uid = u"u1"_s,
                                 .name = u"фото.png"_s,
                                 .url = u"/api/v1/files/a%2Fb%20c/content"_s,
                                 .fileID = u"a/b c"_s,
                                 .thumbnailFileID = u"t1"_s,
                                 .mimeType = u"image/png"_s}));

    const ContentAttachment bare =
        ContentAttachment::fromFile(u""_s, UploadedFile{.id = u"f1"_s, .name = u"f1"_s});
    EXPECT_EQ(bare.id(), u"f1"_s);
    EXPECT_FALSE(bare.isImage());
    EXPECT_EQ(bare.tag(), u"<attachment uid=\"\" name=\"f1\" url=\"/api/v1/files/f1/content\" "
                          "file_id=\"f1\" />"_s);
}

} // namespace
} // namespace velmorix::chat
