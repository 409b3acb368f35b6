// The app model's voice: the composer's voice entry made at sign-in and dropped at sign-out, and
// the rule of when a voice conversation may open.
#include "chat/conversation/ConversationModel.h"
#include "chat/library/ChatLibraryModel.h"
#include "chat/voice/DictationModel.h"
#include "chat/voice/DictationService.h"
#include "chat/voice/VoiceClock.h"
#include "chat/voice/VoiceModeModel.h"
#include "chat/voice/VoiceModeService.h"
#include "chat/voice/WebSocketSpeechTransport.h"
#include "ui/appmodel/AppModel.h"
#include "ui/appmodel/ComposerSituation.h"
#include "ui/voice/ComposerVoice.h"
#include "ui/voice/VoiceAudioEngine.h"

#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

namespace velmorix::ui {

bool AppModel::isVoiceModeAvailable() const
{
    if (!m_conversation || m_conversation->isReadOnly())
        return false;
    if (m_conversation->phase().is(chat::ConversationPhase::Kind::Loading))
        return false;
    const chat::SendContext &context = m_conversation->context();
    if (context.agentID || context.workspaceID)
        return false;
    return !composerSituation().startsOnThisMac();
}

std::unique_ptr<ComposerVoice> AppModel::makeVoice(const APIClient &api, AppModel *app,
                                                   MakeVoiceAudio makeAudio)
{
    if (!makeAudio) {
        makeAudio = [](bool conversation) {
            return std::make_shared<VoiceAudioEngine>(conversation
                                                          ? VoiceAudioEngine::Mode::Conversation
                                                          : VoiceAudioEngine::Mode::Dictation);
        };
    }
    const QPointer<AppModel> weak(app);
    auto dictation = std::make_shared<chat::DictationModel>(
        std::make_shared<chat::DictationService>(
            api, std::make_shared<chat::WebSocketSpeechTransport>()),
        makeAudio(false), chat::VoiceClock::live());
    auto service = std::make_shared<chat::VoiceModeService>(api);
    auto makeConversation = [service, makeAudio, weak] {
        std::shared_ptr<VoiceAudioEngine> engine = makeAudio(true);
        // A voice reply may have made or renamed a chat: the list follows.
        auto chatsChanged = [weak] {
            if (!weak || !weak->m_library)
                return;
            weak->m_sessionTasks.run([library = weak->m_library.get()](std::stop_token stop) {
                return library->reloadChats(std::move(stop));
            });
        };
        return std::make_unique<chat::VoiceModeModel>(service, engine, engine,
                                                      std::move(chatsChanged));
    };
    auto deliver = [weak](const QString &text) {
        if (weak)
            weak->sendText(text);
    };
    auto availability = [weak] { return weak && weak->isVoiceModeAvailable(); };
    auto scope = [weak] {
        return weak && weak->m_conversation ? weak->m_conversation->chatID() : QString();
    };
    return std::make_unique<ComposerVoice>(std::move(dictation), std::move(makeConversation),
                                           std::move(deliver), std::move(availability),
                                           std::move(scope));
}

void AppModel::startVoice(const Stack &stack)
{
    m_voice = makeVoice(stack.api, this);
    QJSEngine::setObjectOwnership(m_voice.get(), QJSEngine::CppOwnership);
    m_voiceModeAvailable = isVoiceModeAvailable();
    Q_EMIT voiceChanged();
}

void AppModel::stopVoice()
{
    if (!m_voice)
        return;
    m_voice->stopAll();
    // The views let go of it before it goes.
    const std::unique_ptr<ComposerVoice> dropped = std::exchange(m_voice, nullptr);
    Q_EMIT voiceChanged();
}

void AppModel::reconsiderVoiceMode()
{
    const bool available = isVoiceModeAvailable();
    if (std::exchange(m_voiceModeAvailable, available) != available && m_voice)
        m_voice->reconsiderAvailability();
}

} // namespace velmorix::ui
