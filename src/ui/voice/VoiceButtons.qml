import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Voice

// The composer's voice group: the voice mode button while voice mode is available, then the
// voice input button, which follows the dictation phase.
Row {
    id: root

    property ComposerVoice voice: null
    // No turn runs, or the running one waits for the user's answer.
    property bool canDictate: true
    // Seconds at which the processing orb stands still; undefined animates it.
    property var frozenTime: undefined
    // Read again whenever the phase changes.
    readonly property var face: voice ? faceIn(voice.dictationPhase, canDictate) : ({})

    function faceIn(phase, allowed) {
        return voice.inputButton(allowed);
    }

    spacing: 0
    visible: voice !== null

    GhostButton {
        objectName: "voiceModeButton"
        visible: root.voice ? root.voice.isVoiceModeAvailable : false
        enabled: root.voice ? root.voice.dictationPhase === "idle" : false
        width: 30
        height: 30
        padding: 0
        pill: true
        focusPolicy: Qt.TabFocus
        Accessible.name: "Голосовой режим"
        onClicked: root.voice.openConversation()

        contentItem: Item {
            Symbol {
                anchors.centerIn: parent
                name: "waveform"
                size: 14
                color: Theme.palette.textPrimary
            }
        }

        Kit.HelpTip {
            text: "Голосовой режим"
        }
    }

    GhostButton {
        id: input

        objectName: "voiceInputButton"
        width: 30
        height: 30
        padding: 0
        pill: true
        selected: root.face.selected === true
        enabled: root.face.enabled === true
        focusPolicy: Qt.TabFocus
        Accessible.name: root.face.text || ""
        onClicked: root.voice.toggleDictation()

        contentItem: Item {
            Symbol {
                anchors.centerIn: parent
                visible: (root.face.symbol || "").length > 0
                name: root.face.symbol || "mic"
                size: 14
                color: Theme.palette[root.face.tone || "textPrimary"]
            }

            ThinkingOrb {
                anchors.centerIn: parent
                visible: root.voice !== null && root.voice.dictationPhase === "processing"
                orbState: "working"
                size: "inline"
                frozenAt: root.frozenTime
            }
        }

        Kit.HelpTip {
            text: root.face.text || ""
        }
    }
}
