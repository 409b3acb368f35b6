#include "ContentAttachment.h"

#include "TurnTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix {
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

} // namespace
} // namespace velmorix
