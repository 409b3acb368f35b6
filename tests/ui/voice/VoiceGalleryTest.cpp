#include "tests/support/GalleryRenderer.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

const QStringList modules{u"Velmorix.Kit"_s, u"Velmorix.UI.Composer"_s, u"Velmorix.UI.Voice"_s};

QDir galleryFolder()
{
    return QDir(QString::fromUtf8(VELMORIX_GALLERY_DIR));
}

TEST(VoiceGallery, DictationStrip)
{
    const GalleryRenderer renderer(modules, galleryFolder());
    renderer.render({"voice-strip", {460, 150}, R"(
        Column { spacing: 12; width: 420; x: 20; y: 20
            DemoDictation { id: full; cannedLevels: 120 }
            DemoDictation { id: early; cannedLevels: 12 }
            DictationStrip { width: parent.width; isRecording: true; levels: full.levels }
            DictationStrip { width: parent.width; isRecording: true; levels: early.levels }
            DictationStrip { width: parent.width; isRecording: false; levels: full.levels }
        })"});
}

TEST(VoiceGallery, EveryVoicePhase)
{
    const GalleryRenderer renderer(modules, galleryFolder());
    renderer.render({"voice-phases", {1420, 1080}, R"(
        Grid { columns: 3; spacing: 10
            Repeater {
                model: [{ phase: "idle" }, { phase: "connecting" },
                        { phase: "listening", level: 0.5 },
                        { phase: "listening", microphone: false, level: 0.2 },
                        { phase: "thinking" }, { phase: "speaking", level: 0.8 }]
                VoiceModeView {
                    required property var modelData
                    DemoConversation { id: conversation; phase: modelData.phase
                        level: modelData.level || 0
                        isMicrophoneEnabled: modelData.microphone !== false }
                    model: conversation.model
                    frozenTime: 1.2
                }
            }
        })"});
    renderer.render({"voice-phase-error-typing", {940, 530}, R"(
        Row { spacing: 10
            VoiceModeView {
                DemoConversation { id: failed; phase: "error" }
                model: failed.model
                frozenTime: 1.2
            }
            VoiceModeView {
                DemoConversation { id: listening; phase: "listening"; level: 0.3 }
                model: listening.model
                frozenTime: 1.2
                isTyping: true
                draft: "Какая погода завтра?"
            }
        })"});
}

TEST(VoiceGallery, DemoComposers)
{
    const GalleryRenderer renderer(modules, galleryFolder());
    renderer.render({"voice-demo-composers", {680, 720}, R"(
        Column { spacing: 18; width: 620; x: 30; y: 20
            DemoDictation { id: idle; phase: "idle" }
            DemoDictation { id: recording; phase: "recording"; cannedLevels: 62 }
            DemoDictation { id: processing; phase: "processing"; cannedLevels: 62 }
            DemoDictation { id: failed; phase: "idle"
                            error: "Не удалось подключиться к распознаванию речи" }
            DemoVoiceComposer { width: parent.width; title: "Ожидание"; dictation: idle.model
                                isVoiceModeAvailable: true; frozenTime: 1.2 }
            DemoVoiceComposer { width: parent.width; title: "Запись"; dictation: recording.model
                                isVoiceModeAvailable: true; frozenTime: 1.2 }
            DemoVoiceComposer { width: parent.width; title: "Обработка"
                                dictation: processing.model; isVoiceModeAvailable: true
                                frozenTime: 1.2 }
            DemoVoiceComposer { width: parent.width; title: "Ошибка"; dictation: failed.model
                                isVoiceModeAvailable: false; frozenTime: 1.2 }
        })"});
}

} // namespace
} // namespace velmorix::ui
