#include "chat/wire/UploadedFile.h"

#include "core/json/JSONValue.h"
#include "tests/chat/library/CatalogueTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

TEST(UploadedFileTest, BodiesToFiles)
{
    struct Case
    {
        const char *text;
        std::optional<UploadedFile> file;
    };
    const Case cases[] = {
        {R"({"id":"f1","filename":"отчёт.pdf","meta":{"name":"other.pdf",)"
         R"("content_type":"application/pdf","size":2048,"thumbnail_file_id":"f1-thumb"}})",
         UploadedFile{.id = u"f1"_s,
                      .name = u"отчёт.pdf"_s,
                      .contentType = u"application/pdf"_s,
                      .size = 2048,
                      .thumbnailFileID = u"f1-thumb"_s}},
        {R"({"filename":"a.txt"})", std::nullopt},
        {R"({"id":""})", std::nullopt},
        // The name falls back to the meta name, then to the id.
        {R"({"id":"f","filename":"","meta":{"name":"a.png"}})",
         UploadedFile{.id = u"f"_s, .name = u"a.png"_s}},
        {R"({"id":"f","meta":{"name":" "}})", UploadedFile{.id = u"f"_s, .name = u"f"_s}},
        // Type, size and thumbnail are never read from the top level.
        {R"({"id":"f","size":10,"content_type":"text/plain","thumbnail_file_id":"t"})",
         UploadedFile{.id = u"f"_s, .name = u"f"_s}},
        {R"({"id":"f","meta":"text/plain"})", UploadedFile{.id = u"f"_s, .name = u"f"_s}},
        {R"({"id":"f","meta":{"size":"10","content_type":"","thumbnail_file_id":1}})",
         UploadedFile{.id = u"f"_s, .name = u"f"_s}},
        {R"({"id":"f","meta":{"size":0}})", UploadedFile{.id = u"f"_s, .name = u"f"_s, .size = 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UploadedFile::fromJSON(json(c.text)), c.file) << c.text;
    }
}

} // namespace
} // namespace velmorix::chat
