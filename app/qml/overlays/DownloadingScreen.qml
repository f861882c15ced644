import QtQuick
import Zozurud 1.0
import "../components"

// Full-screen overlay while a download or a server call is pending.
Item {
    id: root
    objectName: "downloadingScreen"
    visible: Shell.navigation.view.downloadingScreenVisible
    onVisibleChanged: Shell.dots.call(visible ? "Start" : "Stop")

    Accessible.role: Accessible.Pane
    Accessible.name: "Loading, please wait"

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
    }
    MouseArea { anchors.fill: parent; hoverEnabled: true; preventStealing: true }

    Rectangle {
        anchors.centerIn: parent
        width: 460
        height: 300
        radius: Theme.radius
        color: Theme.paper
        // A boat on the waves, drawn frame by frame while the screen shows.
        Image {
            id: mark
            objectName: "loadingBoat"
            readonly property int frame: boat.frame
            source: "qrc:/assets/images/loading-boat-" + boat.frame + ".svg"
            width: 180; height: 120
            sourceSize: Qt.size(360, 240)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 28
            Accessible.ignored: true
            PictureFrames {
                id: boat
                item: mark
                frameCount: 4
                timeTochange: 0.2
                isLooping: true
                canPlay: root.visible
            }
        }
        LoadingDots {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: mark.bottom
            anchors.topMargin: 16
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30
            text: "Loading…"
            font.family: Theme.font
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
            color: Theme.inkSoft
        }
    }
}
