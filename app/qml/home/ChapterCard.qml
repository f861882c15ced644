import QtQuick
import Zozurud 1.0
import "../components"

// A chapter of the subject page: picture, information line, description,
// progress and score; the whole card opens the chapter.
ZButton {
    id: card
    property var item
    property string picture
    signal opened()

    objectName: "chapterCard" + (item ? item.name : "")
    height: 300
    text: item ? item.chapterName : ""
    Accessible.name: (item ? item.chapterName : "") + (item && item.chapterPerformanceVisible ? ", " + item.performanceText : "")
    onClicked: opened()

    background: Rectangle {
        radius: Theme.radius
        color: Theme.paper
        border.width: card.activeFocus ? 6 : 0
        border.color: Theme.focusRing
        scale: card.down ? 0.98 : 1
    }
    contentItem: Item {
        // The slot has the cover art's landscape proportions (16 : 10), so
        // the whole picture fills it.
        ChapterPicture {
            id: pic
            source: card.picture
            fadeIn: card.item ? card.item.picture.fadeIn : false
            width: 256
            height: width * 10 / 16
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        }
        Column {
            anchors { left: pic.right; right: parent.right; top: parent.top; leftMargin: 24 }
            spacing: 8
            Rectangle {
                visible: card.item ? card.item.chapterInfoVisible && card.item.infoText !== "" : false
                width: Math.min(parent.width, info.implicitWidth + 24); height: info.implicitHeight + 8
                radius: height / 2
                color: Theme.cloud
                HomeText { id: info; anchors.centerIn: parent; text: card.item ? card.item.infoText : ""; color: Theme.ocean; font.pixelSize: 20; font.weight: Font.Bold; wrapMode: Text.NoWrap }
            }
            HomeText { width: parent.width; text: card.text; font.pixelSize: 32; font.weight: Font.Black; maximumLineCount: 2; elide: Text.ElideRight }
            HomeText { width: parent.width; text: card.item ? card.item.description : ""; color: Theme.inkSoft; font.pixelSize: 22; maximumLineCount: 3; elide: Text.ElideRight }
        }
        Column {
            anchors { left: pic.right; right: parent.right; bottom: parent.bottom; leftMargin: 24 }
            spacing: 6
            Row {
                spacing: 8
                visible: card.item ? card.item.chapterScoreVisible && card.item.chapterScoreTextVisible : false
                Image { source: "qrc:/assets/stuDash_local/icons/gem.svg"; width: 30; height: 30; sourceSize: Qt.size(30, 30) }
                HomeText { visible: card.item ? card.item.chapterScoreTextVisible : false; text: card.item ? card.item.chapterScoreText : ""; font.pixelSize: 24; font.weight: Font.Bold; color: Theme.ocean }
            }
            ProgressBar { width: parent.width; visible: card.item ? card.item.chapterPerformanceVisible : false; fill: card.item ? card.item.performanceFill : 0 }
            HomeText { visible: card.item ? card.item.chapterPerformanceVisible : false; text: card.item ? card.item.performanceText : ""; color: Theme.inkSoft; font.pixelSize: 22 }
        }
    }
}
