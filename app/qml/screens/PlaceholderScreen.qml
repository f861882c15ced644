import QtQuick
import Zozurud 1.0
import "../components"

// Stands in for a screen that is not built yet, and says which one it is.
Item {
    id: root
    objectName: "placeholderScreen"

    Accessible.role: Accessible.Pane
    Accessible.name: Shell.scenes.title + ": coming soon"

    Backdrop { anchors.fill: parent }

    // Back to the screen this one was opened from; the device back key's.
    ZButton {
        objectName: "placeholderBack"
        zrTag: "BackButton"
        isBackButton: true
        text: "Back"
        Accessible.name: "Back"
        iconSource: "qrc:/assets/images/icon-back.svg"
        fill: "#33FFFFFF"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 48
        onClicked: Island.placeholder.call("Back")
    }

    Image {
        source: "qrc:/assets/images/logo-mark.svg"
        width: 120; height: 120
        sourceSize: Qt.size(240, 240)
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 40
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 620
        height: column.implicitHeight + 96
        radius: Theme.radius
        color: Theme.paper

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 96
            spacing: 28

            Image {
                source: "qrc:/assets/images/placeholder-map.svg"
                width: parent.width
                height: width * 0.75
                sourceSize: Qt.size(800, 600)
                fillMode: Image.PreserveAspectFit
                Accessible.role: Accessible.Graphic
                Accessible.name: "An island still being built"
            }
            Text {
                objectName: "placeholderTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Shell.scenes.title
                color: Theme.ocean
                font.family: Theme.font
                font.pixelSize: Theme.textHero
                font.weight: Font.Black
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "This part of ZOZUrud is on its way. Press Back to return."
                color: Theme.ink
                font.family: Theme.font
                font.pixelSize: Theme.textBody
                wrapMode: Text.WordWrap
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: tag.implicitWidth + 40
                height: tag.implicitHeight + 16
                radius: height / 2
                color: Theme.cloud
                Text {
                    id: tag
                    anchors.centerIn: parent
                    text: "Screen " + Shell.scenes.scene + " · " + Shell.scenes.sceneName
                    color: Theme.inkSoft
                    font.family: Theme.font
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}
