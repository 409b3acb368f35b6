import QtQuick
import QtQuick.Templates as T
import Velmorix.Design

// A card hanging from the item it is opened for (its parent): below it, or above it when the
// window has no room below, since Qt 6.4 popups cannot leave their window. `alignment` lines it
// up with the control's "leading" edge, its "center" or its "trailing" edge; the window's edges
// keep it inside. Escape and a press outside close it.
T.Popup {
    id: popover

    property string alignment: "leading"
    // The room between the control and the card.
    property real gap: 6
    // Decided each time it opens.
    property bool opensAbove: false

    padding: 0
    margins: 8
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    x: !parent ? 0 : alignment === "center" ? (parent.width - width) / 2
                   : alignment === "trailing" ? parent.width - width : 0
    y: !parent ? 0 : opensAbove ? -height - gap : parent.height + gap

    onAboutToShow: place()
    // Content made as it opens changes the height after the first decision.
    onImplicitHeightChanged: {
        if (visible)
            place();
    }

    function place() {
        const below = roomBelow();
        opensAbove = below < implicitHeight && roomAbove() > below;
    }

    // The window's room under and over the control, less the gap and the window margin.
    function roomBelow() {
        if (!parent || !parent.Window.window)
            return 0;
        const bottom = parent.mapToItem(null, 0, parent.height).y;
        return parent.Window.height - bottom - gap - Math.max(0, margins);
    }

    function roomAbove() {
        if (!parent || !parent.Window.window)
            return 0;
        return parent.mapToItem(null, 0, 0).y - gap - Math.max(0, margins);
    }

    background: Surface {
        radius: 12
        fill: Theme.palette.elevated
        stroke: Theme.palette.border
        elevation: "floating"
    }

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: Theme.motion.quickDuration
            easing: Theme.motion.quickEasing
        }
    }

    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: Theme.motion.quickDuration
            easing: Theme.motion.quickEasing
        }
    }
}
