import QtQuick
import Velmorix.Design

// The text of a heading, a paragraph or a table cell: read-only and selectable. It shows the
// inline source as it is, as plain text: nothing in it is read as markup and nothing is fetched.
TextEdit {
    id: root

    // The inline Markdown of the block or cell.
    property string markdown

    text: root.markdown
    textFormat: TextEdit.PlainText
    readOnly: true
    selectByMouse: true
    activeFocusOnPress: false
    persistentSelection: false
    wrapMode: TextEdit.Wrap
    font: Theme.typeface.bodyLarge
    color: Theme.palette.textBody
    selectionColor: Theme.palette.accentTint
    selectedTextColor: color
}
