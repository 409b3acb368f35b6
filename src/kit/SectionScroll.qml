import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.Kit

// A vertically scrolling column with the page's side margins (and 24 points below the content);
// its children stack at the full width between the margins.
Flickable {
    id: root

    default property alias content: column.data

    contentWidth: width
    contentHeight: column.height + Theme.spacing.xl
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    T.ScrollBar.vertical: KitScrollBar {}

    StretchColumn {
        id: column

        x: SectionLayout.horizontalPadding
        width: root.width - 2 * SectionLayout.horizontalPadding
    }
}
