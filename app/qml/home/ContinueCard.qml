import QtQuick
import Zozurud 1.0
import "../components"

// A chapter to carry on with: its picture, name, islands played and a Play button.
Rectangle {
    id: card
    property var item
    property string picture
    signal opened()

    radius: Theme.radius
    color: Theme.paper
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: item ? item.chapterName : ""

    ChapterPicture {
        id: pic
        source: card.picture
        fadeIn: card.item && card.item.picture ? card.item.picture.fadeIn : false
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 16 }
        width: 180
    }
    Column {
        anchors { left: pic.right; right: parent.right; top: parent.top; margins: 20 }
        spacing: 8
        Rectangle {
            visible: card.item ? card.item.pillVisible && card.item.pillText !== "" : false
            width: pill.implicitWidth + 24; height: pill.implicitHeight + 8
            radius: height / 2
            color: Theme.sand
            HomeText { id: pill; anchors.centerIn: parent; text: card.item ? card.item.pillText : ""; font.pixelSize: 20; font.weight: Font.Bold; wrapMode: Text.NoWrap }
        }
        HomeText { width: parent.width; text: card.item ? card.item.chapterName : ""; font.weight: Font.Bold; maximumLineCount: 2; elide: Text.ElideRight }
        HomeText { width: parent.width; text: card.item ? card.item.chapterDescription : ""; color: Theme.inkSoft; font.pixelSize: 22; maximumLineCount: 2; elide: Text.ElideRight }
        ProgressBar { width: parent.width; visible: card.item ? card.item.chapterProgressObjVisible : false; fill: card.item ? card.item.progressFill : 0 }
        HomeText { width: parent.width - 150; visible: card.item ? card.item.progressTextVisible : false; text: card.item ? card.item.progressText : ""; color: Theme.inkSoft; font.pixelSize: 22 }
    }
    ZButton {
        objectName: "continuePlay"
        anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
        height: 72
        text: "Play"
        Accessible.name: "Play " + (card.item ? card.item.chapterName : "")
        enabled: card.item ? card.item.clickable : false
        onClicked: card.opened()
    }
}
