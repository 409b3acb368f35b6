import QtQuick
import QtQuick.Layouts
import Velmorix.Design
import Velmorix.Kit

// An expandable sidebar entry: a chevron that turns down while `isExpanded`, an optional symbol,
// the title and the caller's `trailing` views. A click only emits `clicked`; expansion belongs
// to the caller.
SidebarRow {
    id: root

    property string title
    property string systemImage
    property bool isExpanded: false
    property alias trailing: trailingRow.data

    // What assistive technologies read as the row's value and hint.
    readonly property string accessibleValue: isExpanded ? "Раскрыто" : "Свёрнуто"
    readonly property string accessibleHint: isExpanded ? "Сворачивает вложенное"
                                                        : "Раскрывает вложенное"

    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(SidebarMetrics.rowHeight, label.implicitHeight)
    Accessible.name: title + ", " + accessibleValue
    Accessible.description: accessibleHint

    RowLayout {
        id: label

        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        anchors.topMargin: root.topPadding
        anchors.bottomMargin: root.bottomPadding
        spacing: SidebarMetrics.rowPadding

        Item {
            implicitWidth: SidebarMetrics.chevronWidth
            implicitHeight: chevron.implicitHeight

            Symbol {
                id: chevron

                objectName: "chevron"
                anchors.centerIn: parent
                name: "chevron.right"
                size: 9
                weight: "semibold"
                color: Theme.palette.sidebarTextTertiary
                rotation: root.isExpanded ? 90 : 0
                Accessible.ignored: true

                Behavior on rotation {
                    NumberAnimation {
                        duration: Theme.motion.standardDuration
                        easing: Theme.motion.standardEasing
                    }
                }
            }
        }

        Item {
            visible: root.systemImage.length > 0
            implicitWidth: SidebarMetrics.iconWidth
            implicitHeight: symbol.implicitHeight

            Symbol {
                id: symbol

                anchors.centerIn: parent
                name: root.systemImage
                size: 13
                color: Theme.palette.sidebarTextSecondary
                Accessible.ignored: true
            }
        }

        Text {
            Layout.fillWidth: true
            // The flexible space before the trailing views, with its spacing.
            Layout.rightMargin: trailingRow.visible ? SidebarMetrics.rowPadding : 0
            text: root.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.typeface.body
            color: Theme.palette.sidebarText
        }

        Row {
            id: trailingRow

            visible: children.length > 0
            spacing: SidebarMetrics.rowPadding
        }
    }
}
