#include "ui/voice/ComposerVoice.h"

#include "chat/voice/DictationModel.h"
#include "chat/voice/VoiceModeModel.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using Phase = chat::DictationModel::Phase;

// A voice entry over a dictation model shown in a fixed phase over the inert services, with
// counters on everything it hands out.
struct Entry
{
    explicit Entry(Phase phase, bool offered = true)
        : dictation(std::make_shared<chat::DictationModel>(phase, QList<double>{}, std::nullopt)),
          voice(
              dictation,
              [this] {
                  ++made;
                  return chat::VoiceModeModel::demo(chat::VoiceModeModel::Phase::Connecting,
                                                    std::nullopt, true, 0);
              },
              [this](const QString &text) { delivered.append(text); }, [this] { return available; },
              [this] { return scope; })
    {
        available = offered;
    }

    void settle()
    {
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<chat::DictationModel> dictation;
    int made = 0;
    QStringList delivered;
    bool available = true;
    QString scope = u"chat-1"_s;
    ComposerVoice voice;
};

TEST(ComposerVoice, TogglingWhileStartingOrProcessingChangesNothing)
{
    for (Phase phase : {Phase::Starting, Phase::Processing}) {
        Entry entry(phase);
        entry.voice.toggleDictation();
        entry.settle();
        EXPECT_EQ(entry.dictation->phase(), phase);
        EXPECT_FALSE(entry.voice.dictationScope());
        EXPECT_TRUE(entry.delivered.isEmpty());
    }
}

TEST(ComposerVoice, StartingRecordsTheChatItBeganIn)
{
    Entry entry(Phase::Idle);
    entry.voice.toggleDictation();
    entry.scope = u"chat-2"_s;
    entry.settle();
    EXPECT_EQ(entry.voice.dictationScope(), u"chat-1"_s);
}

TEST(ComposerVoice, NoDictationStartsWhileAConversationIsOpen)
{
    Entry entry(Phase::Idle);
    entry.voice.openConversation();
    ASSERT_NE(entry.voice.conversation(), nullptr);
    entry.voice.toggleDictation();
    entry.settle();
    EXPECT_FALSE(entry.voice.dictationScope());
    EXPECT_EQ(entry.dictation->phase(), Phase::Idle);
}

TEST(ComposerVoice, AConversationOpensOnceAndOnlyWhenAllowed)
{
    Entry twice(Phase::Idle);
    int changes = 0;
    QObject::connect(&twice.voice, &ComposerVoice::conversationChanged, [&] { ++changes; });
    twice.voice.openConversation();
    twice.voice.openConversation();
    EXPECT_EQ(twice.made, 1);
    EXPECT_EQ(changes, 1);

    Entry recording(Phase::Recording);
    recording.voice.openConversation();
    EXPECT_EQ(recording.made, 0);

    Entry unavailable(Phase::Idle, false);
    unavailable.voice.openConversation();
    EXPECT_EQ(unavailable.made, 0);
    EXPECT_FALSE(unavailable.voice.isVoiceModeAvailable());
}

TEST(ComposerVoice, ClosingEndsTheConversationAndAnotherIsMadeAfresh)
{
    Entry entry(Phase::Idle);
    entry.voice.closeConversation();
    EXPECT_EQ(entry.voice.conversation(), nullptr);

    entry.voice.openConversation();
    entry.voice.closeConversation();
    EXPECT_EQ(entry.voice.conversation(), nullptr);
    entry.voice.openConversation();
    EXPECT_EQ(entry.made, 2);
    entry.voice.stopAll();
    EXPECT_EQ(entry.voice.conversation(), nullptr);
}

TEST(ComposerVoice, InputButtonFollowsThePhase)
{
    Entry recording(Phase::Recording);
    const QVariantMap face = recording.voice.inputButton(false);
    EXPECT_EQ(face.value(u"text"_s).toString(), u"Остановить запись"_s);
    EXPECT_TRUE(face.value(u"enabled"_s).toBool());
    EXPECT_EQ(recording.voice.dictationPhase(), u"recording"_s);
    EXPECT_TRUE(recording.voice.isDictationActive());
}

} // namespace
} // namespace velmorix::ui
