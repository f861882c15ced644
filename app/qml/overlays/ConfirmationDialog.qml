import QtQuick
import Zozurud 1.0
import "../components"

// The confirmation dialog: a sheet that slides up from the bottom with a
// question, yes and no, and a close cross.
Item {
    id: root
    objectName: "confirmationDialog"
    property var bridge: Shell.dialog
    property var v: bridge.view
    // Set once from the view, then only animated (a binding would jump).
    property real slide: 0
    visible: v.visible
    // Tab stays in the dialog while it is open.
    FocusTrap {}

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        opacity: panel.height > 0 ? Math.min(1, root.slide / panel.height) : 1
    }
    // Swallows presses under the dialog, and is its backdrop for the device
    // back key, so that the key answers the dialog, never the screen under it.
    MouseArea {
        objectName: "surityBackdrop"
        property string zrTag: root.visible ? "TouchBlocker" : ""
        function activate() { root.bridge.call("PressBackKey") }
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
    }

    Rectangle {
        id: panel
        objectName: "surityPanel"
        width: parent.width
        height: 560
        y: root.height - root.slide
        radius: 48
        color: Theme.paper
        onHeightChanged: root.bridge.call("SetPanelHeight", [height])

        Accessible.role: Accessible.Dialog
        Accessible.name: root.v.description

        // Only the top corners are round.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
        Image {
            source: "qrc:/assets/images/logo-mark.svg"
            width: 120; height: 120
            sourceSize: Qt.size(240, 240)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 40
        }
        ZButton {
            id: closeCross
            objectName: "surityExitButton"
            zrTag: root.v.exitButtonIsBackButton ? "BackButton" : ""
            text: ""
            Accessible.name: "Close"
            iconSource: "qrc:/assets/images/icon-close.svg"
            fill: "transparent"
            fillPressed: Theme.cloud
            clickSound: false
            implicitHeight: 88
            implicitWidth: 88
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 28
            enabled: root.v.exitButtonInteractable
            visible: root.v.exitButtonInteractable
            onClicked: root.bridge.call("PressExit")
        }
        Text {
            id: question
            anchors.top: parent.top
            anchors.topMargin: 188
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 56
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.v.description
            color: Theme.ink
            font.family: Theme.font
            font.pixelSize: 40
            font.weight: Font.Bold
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 56
            spacing: 20
            ZButton {
                id: yes
                objectName: "surityYesButton"
                width: 520
                text: root.v.yesLabel
                visible: root.v.yesVisible
                enabled: root.v.answersInteractable
                clickSound: false
                onClicked: root.bridge.call("PressYes")
            }
            ZButton {
                id: no
                objectName: "surityNoButton"
                width: 520
                text: root.v.noLabel
                visible: root.v.noVisible
                enabled: root.v.answersInteractable
                clickSound: false
                fill: Theme.cloud
                labelColor: Theme.ocean
                onClicked: root.bridge.call("PressNo")
            }
        }
    }

    // The keyboard lands on the answers when the dialog opens.
    onVisibleChanged: if (visible) yes.forceActiveFocus()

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
            if (!slideAnim.running && root.slide === root.v.panelY) return
            slideAnim.stop()
            slideAnim.from = root.slide
            slideAnim.to = root.v.panelY
            slideAnim.duration = Math.max(0, root.v.animationSeconds * 1000)
            slideAnim.start()
        }
    }
    Component.onCompleted: {
        slide = v.panelY
        root.bridge.call("SetPanelHeight", [panel.height])
    }
}
