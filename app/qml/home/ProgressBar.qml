import QtQuick
import Zozurud 1.0

// A rounded bar filled to `fill` (0..1).
Rectangle {
    property real fill: 0
    property color barColor: Theme.mint
    implicitHeight: 16
    radius: height / 2
    color: Theme.cloud
    Accessible.role: Accessible.ProgressBar
    Accessible.name: Math.round(fill * 100) + " percent done"
    Rectangle {
        width: Math.max(parent.height, parent.width * Math.max(0, Math.min(1, parent.fill)))
        height: parent.height
        radius: parent.radius
        color: parent.barColor
        visible: parent.fill > 0
    }
}
