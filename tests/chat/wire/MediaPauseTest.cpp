#include "chat/wire/MediaPause.h"

#include "core/json/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

// A model-select pause whose object carries the given extra members.
MediaPause pauseWith(const char *members)
{
    const QByteArray json =
        QByteArray(R"({"type":"media_model_select","interrupt_id":"i1")") + members + '}';
    const std::optional<MediaPause> pause = MediaPause::fromJSON(JSONValue::parseData(json));
    if (!pause)
        throw std::runtime_error("the pause did not read");
    return *pause;
}

TEST(MediaPauseTest, ModelsKeepTheFirstOfEachIdInOrder)
{
    const MediaPause pause = pauseWith(R"(,"models":[
        {"id":"m1"},
        {"id":"m1","label":"Второй"},
        {"label":"без id"},
        {"id":"  "},
        {"id":7},
        "m3",
        {"id":" m2 ","label":"  ","kind":" video "},
        {"id":"m4","label":"Модель 4","kind":3}
    ])");
    EXPECT_EQ(pause.models(), (std::vector<MediaModelChoice>{
                                  {.id = u"m1"_s, .label = u"m1"_s, .kind = u""_s},
                                  {.id = u" m2 "_s, .label = u" m2 "_s, .kind = u" video "_s},
                                  {.id = u"m4"_s, .label = u"Модель 4"_s, .kind = u""_s},
                              }));
}

TEST(MediaPauseTest, CandidatesKeepUsableFileIdsOnceEach)
{
    const MediaPause pause = pauseWith(R"(,"candidates":[
        {"file_id":"f1","label":"Фото"},
        {"file_id":"f1","label":"Снова"},
        {"file_id":".."},
        {"file_id":"."},
        {"file_id":"../etc/passwd"},
        {"file_id":"a/b"},
        {"file_id":" \n"},
        {"file_id":5},
        {"label":"без файла"},
        {"file_id":" f 2 ","label":" "},
        {"file_id":"..."}
    ])");
    EXPECT_EQ(pause.candidates(), (std::vector<MediaInputCandidate>{
                                      {.fileID = u"f1"_s, .label = u"Фото"_s},
                                      {.fileID = u" f 2 "_s, .label = std::nullopt},
                                      {.fileID = u"..."_s, .label = std::nullopt},
                                  }));
}

TEST(MediaPauseTest, ListsThatAreNoArraysReadAsEmpty)
{
    const char *members[] = {"", R"(,"models":{"id":"m1"},"candidates":{"file_id":"f1"})",
                             R"(,"models":"m1","candidates":null)"};
    for (const char *extra : members) {
        SCOPED_TRACE(extra);
        const MediaPause pause = pauseWith(extra);
        EXPECT_TRUE(pause.models().empty());
        EXPECT_TRUE(pause.candidates().empty());
    }
}

TEST(MediaPauseTest, ListBuildersSkipIdsAlreadySeen)
{
    const JSONValue models = JSONValue::parseData(R"([{"id":"a"},{"id":"b"}])");
    EXPECT_EQ(MediaModelChoice::list(models, {u"a"_s}),
              (std::vector<MediaModelChoice>{{.id = u"b"_s, .label = u"b"_s}}));
    const JSONValue files = JSONValue::parseData(R"([{"file_id":"a"},{"file_id":"b"}])");
    EXPECT_EQ(MediaInputCandidate::list(files, {u"b"_s}),
              (std::vector<MediaInputCandidate>{{.fileID = u"a"_s}}));

    // The pause hands every list a fresh set and the member itself, or an empty array.
    const MediaPause pause = pauseWith(R"(,"models":[{"id":"a"}],"other":{"id":"x"})");
    const auto seenAndSize = [](const JSONValue &array, QSet<QString> seen) {
        const JSONValue::Array *elements = array.arrayValue();
        return std::make_pair(seen.size(), elements ? qsizetype(elements->size()) : -1);
    };
    EXPECT_EQ(pause.payloadList(u"models", seenAndSize),
              std::make_pair(qsizetype(0), qsizetype(1)));
    EXPECT_EQ(pause.payloadList(u"other", seenAndSize), std::make_pair(qsizetype(0), qsizetype(0)));
}

TEST(MediaPauseTest, ScalarPayloadMembers)
{
    struct Case
    {
        const char *members;
        bool isVideo;
        std::optional<QString> skipAnswer;
        std::optional<QString> need;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {"", false, {}, {}, {}},
        {R"(,"media_type":"video")", true, {}, {}, {}},
        {R"(,"media_type":"Video")", false, {}, {}, {}},
        {R"(,"media_type":" video")", false, {}, {}, {}},
        {R"(,"media_type":"image")", false, {}, {}, {}},
        {R"(,"allow_skip":true,"skip_answer":" пропустить ")", false, u" пропустить "_s, {}, {}},
        {R"(,"allow_skip":false,"skip_answer":"пропустить")", false, {}, {}, {}},
        {R"(,"allow_skip":"true","skip_answer":"пропустить")", false, {}, {}, {}},
        {R"(,"allow_skip":1,"skip_answer":"пропустить")", false, {}, {}, {}},
        {R"(,"allow_skip":true,"skip_answer":" ")", false, {}, {}, {}},
        {R"(,"allow_skip":true)", false, {}, {}, {}},
        {R"(,"need":"image","label":"Исходное фото")", false, {}, u"image"_s, u"Исходное фото"_s},
        {R"(,"need":"  ","label":5)", false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.members);
        const MediaPause pause = pauseWith(c.members);
        EXPECT_EQ(pause.isVideo(), c.isVideo);
        EXPECT_EQ(pause.skipAnswer(), c.skipAnswer);
        EXPECT_EQ(pause.need(), c.need);
        EXPECT_EQ(pause.label(), c.label);
    }
}

} // namespace
} // namespace velmorix::chat
