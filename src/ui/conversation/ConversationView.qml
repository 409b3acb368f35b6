import QtQuick
import Qt.labs.qmlmodels
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Conversation

// The chat pane: the empty state (title, composer, suggestions), the loading state (the large
// loader) or the message list, and the bottom column with the notice, the question card and
// the composer. It owns no model: its inputs come from the conversation's presenter and its
// actions leave as signals. The list follows its end only while the reader is there.
Item {
    id: root

    // The rows of the chat's messages.
    property ConversationRowList rows: null
    // The chat has messages; by default, whether it has rows.
    property bool hasMessages: list.count > 0
    property bool isLoading: false
    property bool hasEarlier: false
    // Shown above the composer while not empty.
    property string notice
    // The pending question; null when none.
    property var question: null
    property string emptyTitle
    // {systemImage, title, detail, prompt} per chip, in order.
    property var suggestions: []
    // The whole text of the message a row belongs to, by the row's index, asked when its copy
    // button is pressed; no copy buttons without it.
    property var textOfRow: null
    // The composer, filled in by the caller.
    default property alias composer: composerSlot.data

    readonly property bool showsEmptyState: !root.hasMessages && !root.isLoading
    // "empty", "loading" or "messages".
    readonly property string paneState: root.showsEmptyState ? "empty"
                                      : root.hasMessages ? "messages" : "loading"
    readonly property real columnWidth: Math.max(0, Math.min(Theme.layout.contentWidth,
                                                             root.width - 2 * Theme.spacing.xl))
    readonly property real columnX: (root.width - root.columnWidth) / 2
    readonly property alias following: follower.following
    // The message the pointer is over, for its copy button.
    property string hoveredMessage

    signal loadEarlier()
    signal suggest(var suggestion)
    signal showAction(var action)
    // A link of a reply that may open was clicked.
    signal openLink(url link)
    // The question card's answer, or its request to attach a file.
    signal answer(string text)
    signal attach()
    // The composer sent a message: the list goes to its end and follows it again.
    signal send()

    onSend: follower.followEnd()
    onRowsChanged: root.showRows()
    Component.onCompleted: root.showRows()

    // Gives the list new rows and goes to their end, making only the rows shown there. A list
    // view fills itself from its top as it takes a model, makes its first row the current one
    // (which it keeps made wherever it scrolls), and while positionViewAtEnd jumps it holds the
    // rows it showed until the new ones are made; those then sit in the reuse pools, so a long
    // chat opened with twice the rows it shows. With no height the list makes no row as it
    // takes the model, with no current row it keeps none at the top, and once at the end, given
    // its height back, it fills upwards from there.
    function showRows() {
        list.opening = true
        list.model = root.rows
        list.currentIndex = -1
        list.positionViewAtEnd()
        list.opening = false
        follower.followEnd()
    }

    onPaneStateChanged: {
        if (root.paneState === "messages")
            follower.followEnd()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.palette.contentBackground
    }

    // The main region over the bottom column: the list or the loader.
    Item {
        id: main

        width: root.width
        height: Math.max(0, root.height - bottom.height)

        TopFade {
            id: fade

            objectName: "messageList"
            anchors.fill: parent
            fadeHeight: list.atYBeginning ? 0 : Theme.spacing.xl
            opacity: root.paneState === "messages" ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation {
                    duration: Theme.motion.gentleDuration
                    easing: Theme.motion.gentleEasing
                }
            }

            ListView {
                id: list

                // Taking new rows (showRows): no height, so that it makes none of them yet.
                property bool opening: false

                objectName: "list"
                width: parent.width
                height: list.opening ? 0 : parent.height
                reuseItems: true
                cacheBuffer: 800
                topMargin: Theme.spacing.xxl
                bottomMargin: Theme.spacing.lg
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: Kit.KitScrollBar {
                    id: scrollBar
                }

                header: root.hasEarlier ? earlierButton : null

                // The rows and the header reach the pane by its ids. Qt 6.4 cannot bind the
                // list's header to this file's context, so the linter cannot see that they run in
                // it.
                // qmllint disable unqualified
                // One choice per kind, so a delegate is only ever reused for a row of its own
                // kind and keeps its piece.
                delegate: DelegateChooser {
                    role: "kind"

                    DelegateChoice { roleValue: "user"; PaneRow {} }
                    DelegateChoice { roleValue: "steps"; PaneRow {} }
                    DelegateChoice { roleValue: "heading"; PaneRow {} }
                    DelegateChoice { roleValue: "paragraph"; PaneRow {} }
                    DelegateChoice { roleValue: "code"; PaneRow {} }
                    DelegateChoice { roleValue: "math"; PaneRow {} }
                    DelegateChoice { roleValue: "rule"; PaneRow {} }
                    DelegateChoice { roleValue: "table"; PaneRow {} }
                    DelegateChoice { roleValue: "media"; PaneRow {} }
                    DelegateChoice { roleValue: "tail"; PaneRow {} }
                }
                // qmllint enable unqualified
            }
        }

        BrandLoader {
            objectName: "loader"
            anchors.centerIn: parent
            size: "large"
            opacity: root.paneState === "loading" ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation {
                    duration: Theme.motion.gentleDuration
                    easing: Theme.motion.gentleEasing
                }
            }
        }
    }

    // A row of the list with the pane's own inputs.
    // qmllint disable unqualified
    component PaneRow: ConversationRowDelegate {
        required property var model
        required property int index

        width: ListView.view.width
        columnX: root.columnX
        columnWidth: root.columnWidth
        slices: blockSlices
        textOfRow: root.textOfRow
        hoveredMessage: root.hoveredMessage

        key: model.key
        messageID: model.messageID
        kind: model.kind
        gapAbove: model.gapAbove
        containers: model.containers
        text: model.text
        level: model.level
        language: model.language
        continuesAbove: model.continuesAbove
        continuesBelow: model.continuesBelow
        tableHeader: model.tableHeader
        tableAlignments: model.tableAlignments
        tableRows: model.tableRows
        attachments: model.attachments
        actions: model.actions
        media: model.media
        showsIndicator: model.showsIndicator
        indicatorHasText: model.indicatorHasText
        hasFootnote: model.hasFootnote
        footnote: model.footnote
        showsCopy: model.showsCopy

        onShowAction: action => root.showAction(action)
        onOpenLink: link => root.openLink(link)
        onHoveredChanged: {
            if (hovered)
                root.hoveredMessage = messageID
            else if (root.hoveredMessage === messageID)
                root.hoveredMessage = ""
        }
    }
    // qmllint enable unqualified

    BlockSlices {
        id: blockSlices

        rows: root.rows
    }

    EndFollower {
        id: follower

        view: list
        userScrolling: list.moving || scrollBar.pressed
    }

    // qmllint disable unqualified
    Component {
        id: earlierButton

        Item {
            width: list.width
            height: earlier.implicitHeight + Theme.spacing.xl

            T.AbstractButton {
                id: earlier

                objectName: "loadEarlier"
                x: root.columnX
                width: root.columnWidth
                implicitHeight: implicitContentHeight
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                text: "Показать более ранние сообщения"
                Accessible.name: text
                onClicked: root.loadEarlier()

                contentItem: Text {
                    text: earlier.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.typeface.body
                    color: Theme.palette.accent
                    opacity: earlier.down ? 0.7 : 1
                }
            }
        }
    }
    // qmllint enable unqualified

    // The empty state: the title above the composer, the suggestions below it, the three
    // centred together 36 points above the pane's middle.
    readonly property real emptyBlockHeight: title.height + bottom.height
                                             + (suggestionRow.visible ? suggestionRow.height : 0)
    readonly property real emptyTop: Math.max(Theme.spacing.xl,
                                              (root.height - 72 - root.emptyBlockHeight) / 2)

    Text {
        id: title

        objectName: "emptyTitle"
        x: root.columnX
        y: root.emptyTop
        width: root.columnWidth
        height: implicitHeight + Theme.spacing.xl + 4
        opacity: root.showsEmptyState ? 1 : 0
        visible: opacity > 0
        text: root.emptyTitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.typeface.display.family
        font.pixelSize: Theme.typeface.display.pixelSize
        font.weight: Theme.typeface.display.weight
        font.letterSpacing: Theme.typeface.displayTracking
        color: Theme.palette.textHeading
        Accessible.role: Accessible.Heading

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.motion.gentleDuration
                easing: Theme.motion.gentleEasing
            }
        }
    }

    // Notice, question card and composer; at the bottom, or under the title when empty.
    Column {
        id: bottom

        objectName: "bottomColumn"
        x: root.columnX
        y: root.showsEmptyState ? root.emptyTop + title.height : root.height - height
        width: root.columnWidth
        topPadding: Theme.spacing.xs
        bottomPadding: Theme.spacing.lg + 2
        spacing: Theme.spacing.sm

        Behavior on y {
            NumberAnimation {
                duration: Theme.motion.gentleDuration
                easing: Theme.motion.gentleEasing
            }
        }

        Row {
            objectName: "notice"
            visible: root.notice.length > 0
            leftPadding: Theme.spacing.xs
            rightPadding: Theme.spacing.xs
            spacing: 6

            Symbol {
                name: "info.circle"
                size: 13
                color: Theme.palette.textSecondary
            }

            Text {
                objectName: "noticeText"
                width: bottom.width - 2 * Theme.spacing.xs - 6 - 15.6
                text: root.notice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.typeface.body
                color: Theme.palette.textSecondary
            }
        }

        Loader {
            id: questionSlot

            objectName: "questionSlot"
            width: bottom.width
            active: root.question !== null && root.question !== undefined
            // The card reaches the pane by its id; the linter cannot see that a Loader's
            // component runs in this file's context.
            // qmllint disable unqualified
            sourceComponent: QuestionCard {
                question: root.question
                onAnswer: text => root.answer(text)
                onAttach: root.attach()
            }
            // qmllint enable unqualified
        }

        Item {
            id: composerSlot

            objectName: "composerSlot"
            width: bottom.width
            height: childrenRect.height
        }
    }

    SuggestionRow {
        id: suggestionRow

        objectName: "suggestions"
        x: root.columnX
        y: bottom.y + bottom.height
        width: root.columnWidth
        suggestions: root.suggestions
        opacity: root.showsEmptyState && root.suggestions.length > 0 ? 1 : 0
        visible: opacity > 0
        onPick: suggestion => root.suggest(suggestion)

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.motion.gentleDuration
                easing: Theme.motion.gentleEasing
            }
        }
    }
}
