import QtQuick
import Zozurud 1.0

// The bouncing dots of the downloading screen, played as the controller
// describes them: each dot waits, grows, shrinks back.
Row {
    id: root
    property var bridge: Shell.dots
    property int dotSize: 28
    property var colors: [Theme.coral, Theme.sun, Theme.mint]
    spacing: 26

    Accessible.role: Accessible.Animation
    Accessible.name: "Loading"

    Repeater {
        id: dots
        model: root.bridge.view.bounces.length
        Item {
            width: root.dotSize + 12
            height: root.dotSize + 12
            property real grow: 0
            Rectangle {
                anchors.centerIn: parent
                width: root.dotSize + parent.grow
                height: root.dotSize + parent.grow
                radius: width / 2
                color: root.colors[index % root.colors.length]
            }
            SequentialAnimation on grow {
                id: bounce
                running: false
                PauseAnimation { id: wait }
                NumberAnimation { id: up; to: 0; easing.type: Easing.OutQuad }
                NumberAnimation { id: down; to: 0; easing.type: Easing.InQuad }
            }
            function play(b) {
                wait.duration = b.delay * 1000
                up.to = b.grow
                up.duration = b.growSeconds * 1000
                down.duration = b.shrinkSeconds * 1000
                bounce.restart()
            }
        }
    }

    Connections {
        target: root.bridge
        function onViewChanged() {
            const bounces = root.bridge.view.bounces
            if (!root.bridge.view.running) return
            for (let i = 0; i < dots.count && i < bounces.length; ++i) dots.itemAt(i).play(bounces[i])
        }
    }
}
