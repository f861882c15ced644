import QtQuick
import Zozurud 1.0
import "../components"

// A profile row that switches a setting on and off: read out as a check
// box, `checked` bound to the setting.
ZToggle {
    id: row
    property string label
    property string value
    readonly property bool changeable: true
    height: 104
    text: label
    Accessible.name: label + ": " + value
    background: ProfileRow.RowBackground { row: row }
    contentItem: ProfileRow.RowContent { row: row }
}
