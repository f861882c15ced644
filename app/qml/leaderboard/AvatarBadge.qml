import QtQuick
import Zozurud 1.0

// A student's avatar picture (0 to 7), the profile's own pictures.
Item {
    id: badge
    property int picture: 0

    width: 96; height: width
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: "qrc:/assets/images/avatar-pro-" + (Math.max(0, Math.min(7, badge.picture)) + 1) + ".svg"
        sourceSize: Qt.size(256, 256)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
