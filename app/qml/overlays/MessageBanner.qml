import QtQuick
import Zozurud 1.0

// The short message banner: slides up from the bottom edge, holds, slides
// away. Dark for errors, light (with its icon) for confirmations. Pressing
// the backdrop during the hold closes it.
Item {
    id: root
    objectName: "messageBanner"
    property var bridge: Shell.banner
    property var v: bridge.view
    // Where the panel's bottom edge sits above the screen's bottom edge.
    // Set once from the view, then only animated (a binding would jump).
    property real slide: 0
    visible: v.backdropVisible

    MouseArea {
        id: backdrop
        objectName: "messageBackdrop"
        anchors.fill: parent
        enabled: root.v.backdropInteractable
        onClicked: root.bridge.call("PressBackdrop")
    }

    Rectangle {
        id: panel
        objectName: "messagePanel"
        x: 32
        width: parent.width - 64
        height: Math.max(132, message.implicitHeight + 64)
        y: root.height - root.slide - height
        radius: 28
        color: root.v.panelColor
        border.width: String(root.v.panelColor).toUpperCase() === "#FFFFFF" ? 2 : 0
        border.color: Theme.cloud

        Accessible.role: Accessible.AlertMessage
        // Read out without the markup that styles the text.
        Accessible.name: String(root.v.text || "").replace(/<[^>]*>/g, "")

        Image {
            id: icon
            visible: root.v.iconVisible
            source: "qrc:/assets/images/icon-info.svg"
            width: 64; height: 64
            sourceSize: Qt.size(128, 128)
            anchors.left: parent.left
            anchors.leftMargin: 32
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: message
            anchors.left: icon.visible ? icon.right : parent.left
            anchors.leftMargin: icon.visible ? 24 : 40
            anchors.right: parent.right
            anchors.rightMargin: 40
            anchors.verticalCenter: parent.verticalCenter
            text: root.v.text
            wrapMode: Text.WordWrap
            color: root.v.textColor
            font.family: Theme.font
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
        }
    }

    NumberAnimation {
        id: slideAnim
        target: root
        property: "slide"
        easing.type: Easing.OutQuad
    }
    Connections {
        target: root.bridge
        function onViewChanged() {
            if (slideAnim.running && slideAnim.to === root.v.panelY) return
            slideAnim.stop()
            slideAnim.from = root.slide
            slideAnim.to = root.v.panelY
            slideAnim.duration = Math.max(0, root.v.animationSeconds * 1000)
            slideAnim.start()
        }
    }
    Component.onCompleted: slide = v.panelY
}
