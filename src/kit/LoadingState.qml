import QtQuick
import Velmorix.Design

// The placeholder shown while content loads: the large brand loader, centred in its area.
Item {
    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    BrandLoader {
        id: loader

        anchors.centerIn: parent
        size: "large"
    }
}
