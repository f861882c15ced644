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
        Image {
            id: mark
            source: "qrc:/assets/images/logo-mark.svg"
            width: 112; height: 112
            sourceSize: Qt.size(224, 224)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 36
            RotationAnimation on rotation {
                running: root.visible
                from: -6; to: 6; duration: 900
                loops: Animation.Infinite
                easing.type: Easing.InOutSine
                direction: RotationAnimation.Shortest
            }
        }
        LoadingDots {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: mark.bottom
            anchors.topMargin: 28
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
