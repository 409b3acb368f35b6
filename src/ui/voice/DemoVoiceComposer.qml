import QtQuick
import Velmorix.Design
import Velmorix.UI.Composer
import Velmorix.UI.Voice

// One composer of the voice demo screen: a caption over a full composer whose draft and context
// live here, whose actions do nothing, and whose voice entry is made around the dictation model
// the creator set to the state to show.
Column {
    id: root

    property string title
    // A dictation model already in the phase, levels and error to show.
    property alias dictation: entry.dictation
    property alias isVoiceModeAvailable: entry.isVoiceModeAvailable
    property alias text: composer.text
    property var frozenTime: undefined
    readonly property ComposerVoice voice: entry.voice

    spacing: Theme.spacing.sm

    DemoVoiceEntry {
        id: entry
    }

    ComposerContextStore {
        id: context

        place: "conversation"
        mode: "ask"
        availableModes: ["plan", "ask", "autoEdit", "sandbox", "full"]
        canChangePlace: false
        isLocalWorkAvailable: true
        models: [{ id: "auto", name: "Авто", priceTier: null }]
        modelID: "auto"
        maskingAvailable: true
        maskingOn: true
    }

    Text {
        text: root.title
        textFormat: Text.PlainText
        font.family: Theme.typeface.family
        font.pixelSize: 12
        color: Theme.palette.textSecondary
    }

    ComposerView {
        id: composer

        objectName: "demoComposer"
        width: root.width
        controller: context.controller
        isDictating: root.voice ? root.voice.isDictationActive : false
        dictationError: root.voice ? root.voice.dictationError : ""
        onTextChanged: {
            if (root.voice)
                root.voice.dismissDictationError();
        }
        // The composer creates these in its own loaders, so they cannot be bound components;
        // they reach this host by its id.
        // qmllint disable unqualified
        voiceButtons: Component {
            VoiceButtons {
                voice: root.voice
                canDictate: !composer.isRunning || composer.isAwaitingAnswer
                frozenTime: root.frozenTime
            }
        }
        dictationStrip: Component {
            DictationStrip {
                levels: root.voice ? root.voice.levels : []
                isRecording: root.voice ? root.voice.isRecording : false
                onStop: root.voice.toggleDictation()
            }
        }
        // qmllint enable unqualified
    }
}
