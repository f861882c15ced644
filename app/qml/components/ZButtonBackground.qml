import QtQuick
import Zozurud 1.0

// The pill behind a `ZButton`, `ZToggle` or `ZChoice`: its fill, pressed
// fill and focus ring.
Rectangle {
    required property var button
    radius: height / 2
    color: button.down ? button.fillPressed : button.fill
    opacity: button.enabled ? 1 : 0.55
    border.width: button.activeFocus ? 6 : 0
    border.color: Theme.focusRing
    scale: button.down ? 0.96 : 1
    Behavior on scale { NumberAnimation { duration: 80 } }
}
