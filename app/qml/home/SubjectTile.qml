import QtQuick
import Zozurud 1.0
import "../components"

// A subject of the rail: its icon, colour, progress and score; a press opens its page.
ZButton {
    id: tile
    property var item
    property color tint: Theme.sky

    objectName: "subject_" + (item ? item.name : "")
    height: 250
    text: item ? item.subjectName : ""
    Accessible.name: (item ? item.subjectName : "") + (item && item.progressBarVisible ? ", " + item.progressText : "")
    fill: tint
    onClicked: Home.screen.call("OnSubjectClick", [item.name])

    background: Rectangle {
        clip: true
        radius: Theme.radius
        color: tile.tint
        border.width: tile.activeFocus ? 6 : 0
        border.color: Theme.focusRing
        scale: tile.down ? 0.97 : 1
        Rectangle { anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.rightMargin: -30; anchors.bottomMargin: 40; width: 130; height: 130; radius: 65; color: "#1FFFFFFF" }
    }
    contentItem: Item {
        Image {
            id: icon
            source: "qrc:/assets/stuDash_local/icons/" + (tile.item && tile.item.icon !== "" ? tile.item.icon : "book.svg")
            width: 84; height: 84
            sourceSize: Qt.size(84, 84)
            anchors { left: parent.left; top: parent.top; margins: 4 }
        }
        Rectangle {
            visible: tile.item ? tile.item.scoreVisible : false
            anchors { right: parent.right; top: parent.top }
            width: score.implicitWidth + 24; height: score.implicitHeight + 8
            radius: height / 2
            color: "#33FFFFFF"
            Row {
                id: score
                anchors.centerIn: parent
                spacing: 6
                Image { source: "qrc:/assets/stuDash_local/icons/gem.svg"; width: 26; height: 26; sourceSize: Qt.size(26, 26) }
                Text { text: tile.item ? tile.item.scoreText : ""; color: Theme.paper; font.family: Theme.font; font.pixelSize: 22; font.weight: Font.Bold }
            }
        }
        Column {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 4 }
            spacing: 8
            Text {
                width: parent.width
                text: tile.text
                color: Theme.paper
                font.family: Theme.font
                font.pixelSize: 32
                font.weight: Font.Black
                elide: Text.ElideRight
            }
            ProgressBar {
                width: parent.width
                visible: tile.item ? tile.item.progressBarVisible : false
                fill: tile.item ? tile.item.slider : 0
                color: "#40FFFFFF"
                barColor: Theme.paper
                height: 12
            }
            Text {
                visible: tile.item ? tile.item.progressBarVisible : false
                text: tile.item ? tile.item.progressText : ""
                color: Theme.paper
                font.family: Theme.font
                font.pixelSize: 20
            }
        }
    }
}
