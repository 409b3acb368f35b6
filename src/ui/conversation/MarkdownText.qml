import QtQuick
import Velmorix.Design
import Velmorix.UI.Conversation

// The text of a heading, a paragraph or a table cell, read-only and selectable: its inline
// Markdown written into the item's document as formatted runs (strong, emphasis, struck, code
// spans, links). Nothing in it is read as HTML and nothing is fetched; only links that may open
// are links, and a click on one leaves as `openLink`.
TextEdit {
    id: root

    // The inline Markdown of the block or cell.
    property string markdown
    // Written as it is, without inline Markdown (code, a person's own words).
    property bool literal: false
    // Extra space between lines.
    property real lineSpacing: 0

    signal openLink(url link)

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
    onLinkActivated: link => formatter.activateLink(link)
    // Screen readers read the shown text (Qt 6.4 exposes a TextEdit only when it declares a role).
    Accessible.role: Accessible.StaticText
    Accessible.name: root.markdown

    HoverHandler {
        cursorShape: root.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }

    InlineMarkdownFormatter {
        id: formatter

        textDocument: root.textDocument
        source: root.markdown
        literal: root.literal
        lineSpacing: root.lineSpacing
        codeBackground: Theme.palette.selectedOverlay
        linkColor: Theme.palette.accent
        codeFamily: Theme.typeface.monoFamily
        onLinkActivated: url => root.openLink(url)
    }
}
