#include "ui/voice/DemoVoiceEntry.h"

#include "chat/voice/DictationModel.h"
#include "chat/voice/VoiceModeModel.h"
#include "ui/voice/ComposerVoice.h"

namespace velmorix::ui {

DemoVoiceEntry::DemoVoiceEntry(QObject *parent) : QObject(parent) {}

DemoVoiceEntry::~DemoVoiceEntry() = default;

QObject *DemoVoiceEntry::dictation() const
{
    return m_dictation;
}

void DemoVoiceEntry::setDictation(QObject *dictation)
{
    auto *model = qobject_cast<chat::DictationModel *>(dictation);
    if (model == m_dictation)
        return;
    m_dictation = model;
    rebuild();
}

void DemoVoiceEntry::setVoiceModeAvailable(bool available)
{
    if (available == m_isVoiceModeAvailable)
        return;
    m_isVoiceModeAvailable = available;
    rebuild();
}

void DemoVoiceEntry::rebuild()
{
    m_voice.reset();
    if (m_dictation) {
        // The creator owns the dictation model and outlives the entry; the entry only shares it.
        std::shared_ptr<chat::DictationModel> shared(m_dictation.data(),
                                                     [](chat::DictationModel *) {});
        m_voice = std::make_unique<ComposerVoice>(
            std::move(shared),
            [] {
                return chat::VoiceModeModel::demo(chat::VoiceModeModel::Phase::Connecting,
                                                  std::nullopt, true, 0);
            },
            [](const QString &) {}, [available = m_isVoiceModeAvailable] { return available; });
    }
    Q_EMIT voiceChanged();
}

} // namespace velmorix::ui
