import QtQuick
import Zozurud 1.0

// The sea-and-sky background shared by the screens.
Item {
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.sky }
            GradientStop { position: 0.62; color: Theme.ocean }
            GradientStop { position: 1.0; color: Theme.oceanDeep }
        }
    }
    // Soft light circles, like bubbles.
    Repeater {
        model: [[90, 210, 140], [610, 360, 90], [560, 980, 170], [130, 1090, 110]]
        Rectangle {
            x: modelData[0] - modelData[2] / 2
            y: modelData[1] - modelData[2] / 2
            width: modelData[2]; height: modelData[2]
            radius: width / 2
            color: "#FFFFFF"
            opacity: 0.07
        }
    }
}
