import QtQuick
import Zozurud 1.0
import "../components"

// The filter sheet: chapters, islands or both, with clear and apply.
Item {
    id: root
    objectName: "searchFilterSheet"
    property var sheet: null
    // Tab stays in the dialog while it is open.
    FocusTrap {}

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    // Tapping outside (or the device back key) closes the sheet unapplied.
    MouseArea {
        objectName: "searchFilterBackdrop"
        property string zrTag: root.visible ? "TouchBlocker" : ""
        function activate() { Search.call("CloseFilterSheet") }
        anchors.fill: parent
        onClicked: activate()
    }

    Rectangle {
        id: card
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: col.implicitHeight + 96
        radius: 48
        color: Theme.paper
        Accessible.role: Accessible.Dialog
        Accessible.name: "Filter results"
        MouseArea { anchors.fill: parent }  // presses on the sheet stay on it
        Column {
            id: col
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 48 }
            spacing: 24
            HomeText { text: "Show me"; color: Theme.ocean; font.pixelSize: Theme.textTitle; font.weight: Font.Black }
            Repeater {
                model: [["Chapters and islands", 2, "bothIslandChapterFilter"], ["Only chapters", 1, "chapterFilter"], ["Only islands", 0, "islandFilter"]]
                delegate: ZChoice {
                    required property var modelData
                    readonly property bool on: root.sheet ? root.sheet[modelData[2]] : false
                    objectName: "searchFilter_" + modelData[2]
                    width: col.width
                    text: (on ? "\u25CF  " : "\u25CB  ") + modelData[0]
                    Accessible.name: modelData[0]
                    checked: on
                    fill: on ? Theme.ocean : Theme.cloud
                    labelColor: on ? Theme.paper : Theme.ink
                    onClicked: Search.call("SetFilter", [modelData[1]])
                }
            }
            Row {
                spacing: 24
                width: col.width
                ZButton {
                    objectName: "searchFilterClear"
                    width: (col.width - 24) / 2
                    text: "Clear"
                    clickSound: false
                    fill: Theme.cloud
                    labelColor: Theme.ocean
                    onClicked: Search.call("ClearFilter")
                }
                ZButton {
                    objectName: "searchFilterApply"
                    width: (col.width - 24) / 2
                    text: "Apply"
                    clickSound: false
                    onClicked: Search.call("FilterSearch")
                }
            }
        }
    }
}
