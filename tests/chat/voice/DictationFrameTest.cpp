#include "chat/voice/DictationFrame.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

TEST(DictationFrameTest, ReadsTheRecognisedTextOfAMessage)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        // The server's greeting says nothing, whatever else it carries.
        {uR"({"event":"ready","text":"привет"})"_s, std::nullopt},
        {uR"({"event":"transcript","phrase":{"text":"  привет мир \n"}})"_s, u"привет мир"_s},
        // The phrase's text decides; the top level is no fall-back.
        {uR"({"event":"transcript","phrase":{"text":""},"text":"верх"})"_s, std::nullopt},
        {uR"({"event":"transcript","phrase":{"text":5},"text":"верх"})"_s, std::nullopt},
        {uR"({"event":"transcript","text":"без фразы"})"_s, u"без фразы"_s},
        {uR"({"event":"transcript","phrase":"строка","text":"верх"})"_s, u"верх"_s},
        {uR"({"event":"partial","text":" другое "})"_s, u"другое"_s},
        {uR"({"event":7,"text":"число"})"_s, u"число"_s},
        {uR"({"text":"просто"})"_s, u"просто"_s},
        {uR"({"text":null})"_s, std::nullopt},
        {uR"({})"_s, std::nullopt},
        // Not JSON: the message is the transcript.
        {u" слово\n"_s, u"слово"_s},
        {u"   \n "_s, std::nullopt},
        {u""_s, std::nullopt},
        // JSON, but no object.
        {u"42"_s, std::nullopt},
        {uR"(["a"])"_s, std::nullopt},
        {uR"("строка")"_s, std::nullopt},
    };
    for (const auto &[message, text] : cases) {
        SCOPED_TRACE(message.toStdString());
        EXPECT_EQ(DictationFrame::transcript(message), text);
    }
}

} // namespace
} // namespace velmorix::chat
