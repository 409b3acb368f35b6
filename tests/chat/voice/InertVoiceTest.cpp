#include "chat/voice/InertVoice.h"

#include "chat/voice/MicrophoneFailure.h"
#include "chat/voice/SpeechSocket.h"
#include "core/net/APIError.h"
#include "tests/support/CoroutineTesting.h"

#include <gtest/gtest.h>

namespace velmorix::chat {
namespace {

bool isMalformed(const std::function<void()> &call)
{
    try {
        call();
    } catch (const APIError &error) {
        return error.isMalformedResponse();
    }
    return false;
}

TEST(InertVoiceTest, AnswersAtOnceAndFailsAsTheModelExpects)
{
    InertVoice voice;

    EXPECT_TRUE(isMalformed([&] { runToEnd(voice.config({})); }));
    EXPECT_TRUE(isMalformed([&] { runToEnd(voice.openStream({})); }));
    EXPECT_EQ(runToEnd(voice.transcribe("RIFF", {})), QString());
    try {
        runToEnd(voice.startCapture({}));
        ADD_FAILURE() << "the inert microphone started";
    } catch (const MicrophoneFailure &failure) {
        EXPECT_EQ(failure, MicrophoneFailure::unavailable());
    }
    runToEnd(voice.stopCapture());
}

} // namespace
} // namespace velmorix::chat
