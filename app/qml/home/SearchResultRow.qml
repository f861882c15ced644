import QtQuick
import Zozurud 1.0
import "../components"

// One result: the kind of place, where it is, and its name.
ZButton {
    id: root
    property var row: null
    readonly property bool chapter: row ? row.typeLabel === "CHAPTER" : false
    height: 150
    fill: Theme.paper
    fillPressed: Theme.cloud
    clickSound: false  // the result plays its own
    text: row ? row.searchName : ""
    Accessible.name: row ? row.typeLabel.toLowerCase() + " " + row.searchName + ", in " + row.rootOfSearch : ""

    background: Rectangle {
        radius: 36
        color: root.down ? Theme.cloud : Theme.paper
        border.width: root.activeFocus ? 6 : 0
        border.color: Theme.focusRing
    }
    contentItem: Item {
        Rectangle {
            id: pill
            anchors { left: parent.left; top: parent.top; leftMargin: 12; topMargin: 10 }
            width: kind.implicitWidth + 28; height: 40
            radius: 20
            color: root.chapter ? Theme.sky : Theme.mint
            HomeText { id: kind; anchors.centerIn: parent; text: root.row ? root.row.typeLabel : ""; color: root.chapter ? Theme.paper : Theme.ink; font.pixelSize: 20; font.weight: Font.Bold }
        }
        HomeText {
            id: path
            anchors { left: pill.right; right: parent.right; verticalCenter: pill.verticalCenter; leftMargin: 16; rightMargin: 12 }
            text: root.row ? root.row.rootOfSearch : ""
            color: Theme.inkSoft
            font.pixelSize: 22
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }
        HomeText {
            anchors { left: parent.left; right: play.left; top: pill.bottom; leftMargin: 12; rightMargin: 12; topMargin: 10 }
            text: root.text
            color: Theme.ink
            font.pixelSize: 32
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }
        Image {
            id: play
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 12 }
            width: 64; height: 64
            sourceSize: Qt.size(64, 64)
            source: "qrc:/assets/images/home-play.svg"
            Accessible.ignored: true
        }
    }
}
