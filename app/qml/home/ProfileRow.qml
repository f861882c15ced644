import QtQuick
import Zozurud 1.0
import "../components"

// One row of the profile: a label, its value and, when it can be changed, a
// press that changes it.
ZButton {
    id: row
    property string label
    property string value
    property bool changeable: true
    height: 104
    clickSound: changeable
    enabled: true
    focusPolicy: changeable ? Qt.StrongFocus : Qt.NoFocus
    activeFocusOnTab: changeable
    text: label
    Accessible.name: label + ": " + value
    background: RowBackground { row: row }
    contentItem: RowContent { row: row }

    // The look, shared with `ProfileToggleRow`.
    component RowBackground: Rectangle {
        required property var row
        radius: 28
        color: row.down ? Theme.cloud : "transparent"
        border.width: row.activeFocus ? 5 : 0
        border.color: Theme.focusRing
    }
    component RowContent: Item {
        id: look
        required property var row
        HomeText { anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 8 } text: look.row.label; color: Theme.inkSoft; font.pixelSize: Theme.textSmall; font.weight: Font.Bold }
        HomeText {
            anchors { right: chevron.left; verticalCenter: parent.verticalCenter; rightMargin: 12 }
            text: look.row.value
            color: Theme.ink
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
            wrapMode: Text.NoWrap
        }
        HomeText { id: chevron; anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 8 } text: look.row.changeable ? "\u203A" : ""; color: Theme.sky; font.pixelSize: 44; font.weight: Font.Bold; width: 24 }
    }
}
