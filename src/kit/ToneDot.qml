import QtQuick
import Velmorix.Design
import Velmorix.Kit

// A 7-point status dot in the colour of its tone.
Rectangle {
    id: root

    property string tone: "neutral"

    implicitWidth: 7
    implicitHeight: 7
    radius: width / 2
    color: colors.dot
    Accessible.ignored: true

    ToneColors {
        id: colors

        tone: root.tone
        palette: Theme.palette
    }
}
