import QtQuick
import Zozurud 1.0

// The keyboard focus ring, drawn around `target` for a control that draws
// none of its own. Place it beside the target (a clipping list would cut it
// off as its child).
Rectangle {
    property Item target: parent
    anchors.fill: target
    anchors.margins: -6
    visible: target !== null && target.activeFocus
    color: "transparent"
    radius: 28
    border.width: 6
    border.color: Theme.focusRing
    Accessible.ignored: true
}
