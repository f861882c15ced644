import QtQuick
import Zozurud 1.0
import "../../components"

// An instruction pop-up of the map: a card over a dimmed map whose backdrop
// closes it (tagged, so the device back key closes it too).
Item {
    id: root
    property string title
    property var steps: []
    property string art
    property string playText
    property string playName: "play"
    signal play()
    signal close()

    Accessible.role: Accessible.Dialog
    Accessible.name: title
    // Tab stays in the dialog while it is open.
    FocusTrap {}

    ZButton {
        objectName: root.objectName + "Backdrop"
        anchors.fill: parent
        zrTag: root.visible ? "TouchBlocker" : ""
        text: ""
        isBackButton: true
        Accessible.name: "Close " + root.title
        activeFocusOnTab: false
        background: Rectangle { color: Theme.scrim }
        onClicked: root.close()
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 620
        height: column.implicitHeight + 120
        radius: Theme.radius
        color: Theme.paper
        MouseArea { anchors.fill: parent }  // presses stay on the card

        ZButton {
            objectName: root.objectName + "Close"
            text: ""
            isBackButton: true
            Accessible.name: "Close"
            iconSource: "qrc:/assets/images/icon-close.svg"
            implicitWidth: 80; implicitHeight: 80
            fill: Theme.cloud
            anchors { right: parent.right; top: parent.top; margins: 20 }
            onClicked: root.close()
        }

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 96
            spacing: 26

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: root.art
                width: 300; height: 220
                sourceSize: Qt.size(600, 440)
                Accessible.ignored: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                color: Theme.ocean
                font.family: Theme.font
                font.pixelSize: Theme.textTitle
                font.weight: Font.Black
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                model: root.steps
                Row {
                    width: column.width
                    spacing: 18
                    Rectangle {
                        width: 52; height: 52; radius: 26
                        color: Theme.sun
                        Text {
                            anchors.centerIn: parent
                            text: index + 1
                            color: Theme.ink
                            font.family: Theme.font
                            font.pixelSize: 28
                            font.weight: Font.Black
                        }
                    }
                    Text {
                        width: parent.width - 70
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        color: Theme.ink
                        font.family: Theme.font
                        font.pixelSize: Theme.textBody
                        wrapMode: Text.WordWrap
                    }
                }
            }
            ZButton {
                objectName: root.objectName + "Play"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.playText
                Accessible.name: root.playName
                iconSource: "qrc:/assets/images/home-play.svg"
                onClicked: root.play()
            }
        }
    }
}
