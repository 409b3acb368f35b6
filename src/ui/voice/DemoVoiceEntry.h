#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace velmorix::chat {
class DictationModel;
}

namespace velmorix::ui {

class ComposerVoice;

// The voice entry of a demo composer: around a dictation model its creator set up, voice mode
// made over the inert services, and a finished dictation delivered nowhere.
class DemoVoiceEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *dictation READ dictation WRITE setDictation NOTIFY voiceChanged)
    Q_PROPERTY(bool isVoiceModeAvailable READ isVoiceModeAvailable WRITE setVoiceModeAvailable
                   NOTIFY voiceChanged)
    Q_PROPERTY(velmorix::ui::ComposerVoice *voice READ voice NOTIFY voiceChanged)
    Q_MOC_INCLUDE("ui/voice/ComposerVoice.h")

public:
    explicit DemoVoiceEntry(QObject *parent = nullptr);
    ~DemoVoiceEntry() override;

    QObject *dictation() const;
    void setDictation(QObject *dictation);
    bool isVoiceModeAvailable() const { return m_isVoiceModeAvailable; }
    void setVoiceModeAvailable(bool available);
    ComposerVoice *voice() const { return m_voice.get(); }

Q_SIGNALS:
    void voiceChanged();

private:
    void rebuild();

    QPointer<chat::DictationModel> m_dictation;
    bool m_isVoiceModeAvailable = false;
    std::unique_ptr<ComposerVoice> m_voice;
};

} // namespace velmorix::ui
