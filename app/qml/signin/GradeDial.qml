import QtQuick
import Zozurud 1.0
import "../components"

// The grade dial: the grades sit around a wheel, one slot apart; a swipe,
// the arrow keys or the arrow buttons turn it by one grade. The wheel turns
// as the dial's view says (target and duration), restarted on every turn.
Item {
    id: root
    property var bridge: Signin.dial
    property var v: bridge.view
    property real radius: 290
    activeFocusOnTab: true
    Accessible.role: Accessible.Dial
    Accessible.name: "Grade " + current
    Accessible.description: "Use the arrow keys to pick your grade"
    // The accessibility interface turns it as the arrow keys do, and reads
    // the chosen grade's place as its value.
    Accessible.onIncreaseAction: bridge.call("CircularSwipeRight")
    Accessible.onDecreaseAction: bridge.call("CircularSwipeLeft")
    readonly property int value: Math.abs(v.currentCircleSelected)
    readonly property int minimumValue: 0
    readonly property int maximumValue: v.items ? Math.max(0, v.items.length - 1) : 0
    readonly property int stepSize: 1
    readonly property string current: {
        const i = Math.abs(v.currentCircleSelected)
        return v.items && i < v.items.length ? v.items[i].name : ""
    }

    Keys.onLeftPressed: bridge.call("CircularSwipeLeft")
    Keys.onRightPressed: bridge.call("CircularSwipeRight")

    Rectangle {
        anchors.centerIn: wheel
        width: 2 * root.radius
        height: width
        radius: width / 2
        color: "#1AFFFFFF"
        border.width: root.activeFocus ? 6 : 0
        border.color: Theme.focusRing
    }
    Item {
        id: wheel
        objectName: "gradeWheel"
        width: 2 * root.radius
        height: width
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 80
        rotation: 0
        Repeater {
            model: root.v.items
            Item {
                width: wheel.width; height: wheel.height
                rotation: modelData.rotation
                Rectangle {
                    // Upright whatever the wheel's turn.
                    rotation: -(modelData.rotation + wheel.rotation)
                    readonly property bool chosen: index === Math.abs(root.v.currentCircleSelected)
                    width: chosen ? 130 : 96
                    height: width
                    radius: width / 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: -height / 2
                    color: chosen ? Theme.sun : Theme.paper
                    border.width: 6
                    border.color: chosen ? Theme.paper : Theme.skyLight
                    Behavior on width { NumberAnimation { duration: 200 } }
                    Text {
                        anchors.centerIn: parent
                        text: modelData.name
                        color: Theme.ink
                        font.family: Theme.font
                        font.pixelSize: parent.chosen ? 50 : 36
                        font.weight: Font.Black
                    }
                }
            }
        }
    }
    // The chosen grade, large, in the middle of the wheel.
    Column {
        anchors.centerIn: wheel
        spacing: 0
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Grade"
            color: Theme.paper
            opacity: 0.85
            font.family: Theme.font
            font.pixelSize: Theme.textTitle
            font.weight: Font.Bold
        }
        Text {
            objectName: "gradeChosen"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.current
            color: Theme.sun
            font.family: Theme.font
            font.pixelSize: 160
            font.weight: Font.Black
        }
    }
    // The marker above the chosen grade.
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: wheel.top
        anchors.bottomMargin: 70
        text: "▼"
        color: Theme.sun
        font.pixelSize: 40
    }
    RotationAnimation {
        id: turn
        target: wheel
        property: "rotation"
        direction: RotationAnimation.Shortest
        easing.type: Easing.OutBack
    }
    Connections {
        target: root.bridge
        function onViewChanged() {
            turn.stop()
            turn.from = wheel.rotation
            turn.to = root.v.dialRotation
            turn.duration = root.v.dialSeconds * 1000
            if (turn.duration <= 0) wheel.rotation = root.v.dialRotation
            else turn.start()
        }
    }
    // Swipes: a quick horizontal drag turns the dial.
    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: function(mouse) { root.forceActiveFocus(); root.bridge.call("Press", [mouse.x, Date.now() / 1000]) }
        onReleased: function(mouse) { root.bridge.call("Release", [mouse.x, Date.now() / 1000]) }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        spacing: 220
        ZButton {
            objectName: "gradePrevious"
            text: "◀"
            Accessible.name: "Previous grade"
            fill: Theme.paper
            labelColor: Theme.ocean
            enabled: root.v.currentCircleSelected !== 0
            onClicked: root.bridge.call("CircularSwipeLeft")
        }
        ZButton {
            objectName: "gradeNext"
            text: "▶"
            Accessible.name: "Next grade"
            fill: Theme.paper
            labelColor: Theme.ocean
            enabled: root.v.items && Math.abs(root.v.currentCircleSelected) + 1 < root.v.items.length
            onClicked: root.bridge.call("CircularSwipeRight")
        }
    }
    Component.onCompleted: wheel.rotation = v.dialRotation
}
