import QtQuick
import Velmorix.Design

// The heading of a group of rows; the caller places it.
Text {
    id: root

    property string title

    text: title
    textFormat: Text.PlainText
    font: Theme.typeface.bodyStrong
    color: Theme.palette.textHeading
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
