import QtQuick
import Zozurud 1.0
import "../components"

// The three feature cards; the controller advances them by itself and a
// swipe brings one into view.
ListView {
    id: list
    objectName: "homeCarousel"
    property var view: Home.carousel.view
    readonly property var arts: ["qrc:/assets/images/home-homework.svg", "qrc:/assets/images/home-leaderboard.svg", "qrc:/assets/images/home-bookmark.svg"]

    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    highlightRangeMode: ListView.StrictlyEnforceRange
    highlightMoveDuration: 450
    clip: true
    spacing: 0
    model: view ? view.cells : []
    // The controller's cell; the list's own index changes as it is swiped.
    Connections {
        target: Home.carousel
        function onViewChanged() { if (list.view) list.currentIndex = list.view.currentIndex }
    }
    Component.onCompleted: if (view) currentIndex = view.currentIndex
    Accessible.role: Accessible.List
    Accessible.name: "Features"
    onMovementEnded: Home.carousel.call("ShowCell", [indexAt(contentX + width / 2, 10)])

    delegate: Rectangle {
        required property var modelData
        required property int index
        width: list.width
        height: list.height
        radius: Theme.radius
        color: Theme.paper
        Image {
            id: art
            source: list.arts[index % list.arts.length]
            width: 200; height: 200
            sourceSize: Qt.size(200, 200)
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
            Accessible.ignored: true
        }
        Column {
            anchors { left: parent.left; right: art.left; verticalCenter: parent.verticalCenter; margins: 32 }
            spacing: 12
            HomeText { width: parent.width; text: modelData.title; font.pixelSize: 34; font.weight: Font.Black; color: Theme.ocean }
            HomeText { width: parent.width; text: modelData.description; color: Theme.inkSoft; font.pixelSize: 24; maximumLineCount: 3; elide: Text.ElideRight }
            ZButton {
                objectName: "carouselGo" + index
                text: "Let's go"
                Accessible.name: modelData.title
                height: 72
                fill: modelData.buttonColor !== "" ? modelData.buttonColor : Theme.coral
                enabled: modelData.listening
                onClicked: Home.carousel.call("Click", [index])
            }
        }
    }

    Row {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 14 }
        spacing: 10
        Repeater {
            model: list.count
            Rectangle { required property int index; width: 14; height: 14; radius: 7; color: index === list.currentIndex ? Theme.coral : Theme.inkFaint }
        }
    }
}
