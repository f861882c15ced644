import QtQuick
import Zozurud 1.0
import "../components"

// The start-up screen: the logo fades in to opaque white while it settles to
// 0.6 of its size, the splash sound plays, and after two seconds the
// controller routes on.
Item {
    id: root
    objectName: "splashScreen"
    property var bridge: Shell.splash
    property var v: bridge.view

    Accessible.role: Accessible.Pane
    Accessible.name: "ZOZUrud is starting"

    // The logo colour is RRGGBBAA; the tween is on its alpha.
    function alphaOf(rgba) {
        const s = String(rgba)
        return s.length === 9 ? parseInt(s.substr(7, 2), 16) / 255 : 1
    }

    Backdrop { anchors.fill: parent }

    Item {
        id: logo
        objectName: "splashLogo"
        width: 600
        height: 760
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -40
        // Set once from the view, then only tweened (a binding would jump).
        opacity: 0

        Image {
            id: mark
            source: "qrc:/assets/images/logo-mark.svg"
            width: 520; height: 520
            sourceSize: Qt.size(width, height)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            Accessible.role: Accessible.Graphic
            Accessible.name: "ZOZUrud logo"
        }
        Text {
            id: wordmark
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: mark.bottom
            anchors.topMargin: 24
            text: "ZOZU<font color=\"" + Theme.sun + "\">rud</font>"
            textFormat: Text.StyledText
            color: Theme.paper
            font.family: Theme.font
            font.pixelSize: 128
            font.weight: Font.Black
            font.letterSpacing: 2
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: wordmark.bottom
            text: "Learn · Play · Grow"
            color: Theme.paper
            opacity: 0.9
            font.family: Theme.font
            font.pixelSize: 44
            font.weight: Font.DemiBold
        }
    }

    NumberAnimation {
        id: fade
        target: logo
        property: "opacity"
        easing.type: Easing.OutQuad
    }
    NumberAnimation {
        id: settle
        target: logo
        property: "scale"
        easing.type: Easing.OutQuad
    }
    Connections {
        target: root.bridge
        function onViewChanged() {
            fade.stop()
            fade.from = logo.opacity
            fade.to = root.alphaOf(root.v.logoColor)
            fade.duration = root.v.logoColorSeconds * 1000
            fade.start()
            settle.stop()
            settle.from = logo.scale
            settle.to = root.v.logoScale
            settle.duration = root.v.logoScaleSeconds * 1000
            settle.start()
        }
    }

    Component.onCompleted: {
        logo.opacity = alphaOf(v.logoColor)
        logo.scale = v.logoScale
        bridge.call("Start")
    }
}
