pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Velmorix.Kit as Kit
import Velmorix.UI.Composer

// The list of models offered, in the order given: icon, name, price marks and a check mark on
// the model in use. A click picks a row; with the keyboard the arrows, Home and End move the
// highlight and Return or Space pick it, Escape leaves. It only reports (`select`, `cancel`):
// whoever shows it writes the choice and closes it.
FocusScope {
    id: root

    // {id, name, priceTier}
    property var models: []
    property var selectedID: null
    property var highlightedID: null
    readonly property var ids: models.map(model => model.id)

    signal select(string modelID)
    signal cancel

    implicitWidth: 302
    implicitHeight: Math.min(342, column.implicitHeight)
    Accessible.role: Accessible.List
    Accessible.name: "Модель"

    Component.onCompleted: reset()
    // Each time it is shown it starts afresh: no highlight or hover carries over.
    onVisibleChanged: {
        if (visible)
            reset();
    }

    // As the list appears: the model in use highlighted and scrolled to the middle, the keyboard
    // on the list.
    function reset() {
        highlightedID = ComposerLogic.initialHighlight(ids, selectedID);
        forceActiveFocus();
        if (highlightedID !== null)
            reveal(highlightedID, true);
    }

    // Scrolls the row of `id` into view: centred, or with the least scrolling.
    function reveal(id, centred) {
        const index = ids.indexOf(id);
        if (index < 0)
            return;
        const row = rows.itemAt(index);
        const top = row.y + column.topPadding;
        const most = Math.max(0, flick.contentHeight - flick.height);
        if (centred)
            flick.contentY = Math.max(0, Math.min(most, top + row.height / 2 - flick.height / 2));
        else if (top < flick.contentY)
            flick.contentY = top;
        else if (top + row.height > flick.contentY + flick.height)
            flick.contentY = Math.min(most, top + row.height - flick.height);
    }

    function highlight(id) {
        highlightedID = id;
        reveal(id, false);
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Down:
        case Qt.Key_Up: {
            const target = ComposerLogic.highlightStep(ids, highlightedID,
                                                       event.key === Qt.Key_Down ? 1 : -1);
            if (target === null)
                return;
            highlight(target);
            break;
        }
        case Qt.Key_Home:
        case Qt.Key_End:
            if (ids.length === 0)
                return;
            highlight(event.key === Qt.Key_Home ? ids[0] : ids[ids.length - 1]);
            break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            if (highlightedID === null)
                return;
            root.select(highlightedID);
            break;
        case Qt.Key_Escape:
            root.cancel();
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: Kit.KitScrollBar {}

        Column {
            id: column

            width: flick.width
            padding: 4
            spacing: 2

            Repeater {
                id: rows

                model: root.models

                delegate: ModelPickerRow {
                    required property var modelData

                    objectName: "modelRow"
                    width: column.width - column.leftPadding - column.rightPadding
                    choice: modelData
                    isSelected: root.selectedID !== null && root.selectedID === modelData.id
                    isHighlighted: root.highlightedID !== null
                                   && root.highlightedID === modelData.id
                    onClicked: root.select(modelData.id)
                }
            }
        }
    }
}
