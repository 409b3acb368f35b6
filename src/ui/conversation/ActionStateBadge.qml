import QtQuick
import Velmorix.Design

// The state of a tool step as an icon; its Russian name is for assistive technologies only.
Item {
    id: root

    // "running", "done", "failed", "waitingForApproval" or "denied".
    property string stepState: "running"
    property real size: 13

    implicitWidth: root.stepState === "running" ? 16 : symbol.implicitWidth
    implicitHeight: root.stepState === "running" ? 16 : symbol.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: ({
        running: "Выполняется",
        done: "Выполнено",
        failed: "Ошибка",
        waitingForApproval: "Ждёт разрешения",
        denied: "Отклонено"
    })[root.stepState] ?? ""

    ThinkingOrb {
        anchors.centerIn: parent
        visible: root.stepState === "running"
        orbState: "working"
        size: "inline"
        scale: 0.8
    }

    Symbol {
        id: symbol

        anchors.centerIn: parent
        visible: root.stepState !== "running"
        size: root.size
        name: ({
            done: "checkmark",
            failed: "xmark",
            waitingForApproval: "hand.raised.fill",
            denied: "minus"
        })[root.stepState] ?? ""
        weight: root.stepState === "waitingForApproval" ? "regular" : "semibold"
        color: ({
            done: Theme.palette.success,
            failed: Theme.palette.danger,
            waitingForApproval: Theme.palette.warning
        })[root.stepState] ?? Theme.palette.textSecondary
    }
}
