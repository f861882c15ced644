import QtQuick
import Zozurud 1.0
import "../components"

// Stands in for a panel built later and says what it will be for.
Item {
    id: root
    property string title
    property string purpose
    property string art: "qrc:/assets/images/home-soon.svg"
    property bool showBack: false
    signal back()

    Accessible.role: Accessible.Pane
    Accessible.name: title + ": coming soon"

    ZButton {
        objectName: root.objectName + "Back"
        visible: root.showBack
        text: "Back"
        isBackButton: true
        zrTag: root.visible && root.showBack ? "BackButton" : ""
        fill: Theme.ocean
        anchors { left: parent.left; top: parent.top; margins: 32 }
        onClicked: root.back()
    }

    Rectangle {
        anchors.centerIn: parent
        width: parent.width - 96
        height: col.implicitHeight + 80
        radius: Theme.radius
        color: Theme.paper
        Column {
            id: col
            anchors.centerIn: parent
            width: parent.width - 80
            spacing: 24
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: root.art
                width: 280; height: 220
                sourceSize: Qt.size(560, 440)
                fillMode: Image.PreserveAspectFit
                Accessible.ignored: true
            }
            HomeText {
                objectName: root.objectName + "Title"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                color: Theme.ocean
                font.pixelSize: Theme.textTitle
                font.weight: Font.Black
            }
            HomeText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.purpose
                color: Theme.inkSoft
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: soon.implicitWidth + 40; height: soon.implicitHeight + 16
                radius: height / 2
                color: Theme.cloud
                HomeText { id: soon; anchors.centerIn: parent; text: "Coming soon"; font.pixelSize: Theme.textSmall; color: Theme.inkSoft }
            }
        }
    }
}
