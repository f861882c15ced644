import QtQuick
import Zozurud 1.0

// The question's countdown: the seconds left inside a ring that fills as
// the time is used, coral and blinking in the last five seconds.
Item {
    id: root
    property string text
    property real fill: 0
    property bool warning: false
    property bool textShown: true
    implicitWidth: 132
    implicitHeight: 132

    Accessible.role: Accessible.Indicator
    Accessible.name: root.text + " seconds left"

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.oceanDeep
        border.color: "#33FFFFFF"
        border.width: 10
    }
    Canvas {
        id: ring
        anchors.fill: parent
        property real used: root.fill
        property color colour: root.warning ? Theme.coral : Theme.sun
        onUsedChanged: requestPaint()
        onColourChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 10
            ctx.lineCap = "round"
            ctx.strokeStyle = colour
            const r = width / 2 - 5
            const start = -Math.PI / 2
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, start, start + (1 - used) * 2 * Math.PI, false)
            ctx.stroke()
        }
    }
    // The warning for a screen reader: an alert that shows when it starts
    // (the ticking name above is read only when asked for).
    Item {
        objectName: "timerWarningAlert"
        visible: root.warning
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "5 seconds left"
    }
    Text {
        objectName: "timerText"
        anchors.centerIn: parent
        text: root.text
        opacity: root.textShown ? 1 : 0
        color: root.warning ? Theme.coral : Theme.paper
        font.family: Theme.font
        font.pixelSize: 52
        font.weight: Font.Black
    }
}
