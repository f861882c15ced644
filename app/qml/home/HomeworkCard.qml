import QtQuick
import Zozurud 1.0
import "../components"

// One homework element: the chapter's picture, "Chapter" or "Topic", the
// assigned name, the teacher and due date, the progress, and Play.
Rectangle {
    id: card
    property var item          // HomeworkElementView
    property string picture
    signal opened()
    readonly property var e: item ? item.element : null

    height: 250
    radius: Theme.radius
    color: Theme.paper
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: e ? (e.pillText + " " + e.chapterName) : ""

    ChapterPicture {
        id: pic
        source: card.picture
        fadeIn: card.e && card.e.picture ? card.e.picture.fadeIn : false
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 16 }
        width: 170
    }
    Column {
        anchors { left: pic.right; right: parent.right; top: parent.top; margins: 20; topMargin: 18 }
        spacing: 8
        Rectangle {
            visible: card.e ? card.e.pillText !== "" : false
            width: pill.implicitWidth + 24; height: pill.implicitHeight + 8
            radius: height / 2
            color: card.e && card.e.pillText === "Topic" ? Theme.skyLight : Theme.sand
            HomeText { id: pill; anchors.centerIn: parent; text: card.e ? card.e.pillText : ""; font.pixelSize: 20; font.weight: Font.Bold; wrapMode: Text.NoWrap }
        }
        HomeText { width: parent.width; text: card.e ? card.e.chapterName : ""; font.weight: Font.Bold; font.pixelSize: 28; maximumLineCount: 1; elide: Text.ElideRight }
        Row {
            spacing: 10
            width: parent.width
            Image { source: "qrc:/assets/images/homework-due.svg"; width: 40; height: 40; sourceSize: Qt.size(40, 40); anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
            HomeText { width: parent.width - 50; text: card.e ? card.e.chapterDescription : ""; color: Theme.inkSoft; font.pixelSize: 21; lineHeight: 1.05; maximumLineCount: 2; elide: Text.ElideRight }
        }
        ProgressBar { width: parent.width - 150; visible: card.e ? card.e.chapterProgressObjVisible : false; fill: card.e ? card.e.progressFill : 0 }
        HomeText {
            width: parent.width - 150
            visible: card.e ? card.e.progressTextVisible : false
            text: card.e ? card.e.progressText : ""
            color: card.e && card.e.progressText === "its completed" ? "#1E8F63" : Theme.inkSoft
            font.pixelSize: 22
            font.weight: card.e && card.e.progressText === "its completed" ? Font.Bold : Font.Normal
        }
        HomeText {
            width: parent.width - 150
            visible: card.item ? !card.item.available : false
            text: card.item ? card.item.unavailableText : ""
            color: Theme.coral
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
    }
    ZButton {
        objectName: "homeworkPlay"
        anchors { right: parent.right; bottom: parent.bottom; margins: 16 }
        height: 72
        text: "Play"
        Accessible.name: "Play " + (card.e ? card.e.chapterName : "")
        enabled: card.item ? card.item.available && card.e.clickable : false
        onClicked: card.opened()
    }
}
