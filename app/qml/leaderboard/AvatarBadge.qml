import QtQuick
import Zozurud 1.0

// A student's avatar picture (0 to 7) as a coloured badge.
Rectangle {
    id: badge
    property int picture: 0
    readonly property var tints: ["#3E86E8", "#FF6B73", "#4FC98E", "#9B7BF2", "#F29B38", "#2FB7C9", "#E86AA8", "#6F8BA8"]

    width: 96; height: width
    radius: width / 2
    color: tints[Math.max(0, Math.min(7, picture))]
    border.width: Math.max(3, width / 20)
    border.color: Theme.paper
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        anchors.margins: parent.width * 0.12
        source: "qrc:/assets/images/leaderboard-student.svg"
        sourceSize: Qt.size(200, 200)
        fillMode: Image.PreserveAspectFit
    }
}
