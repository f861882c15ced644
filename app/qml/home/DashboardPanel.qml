import QtQuick
import Zozurud 1.0
import "../components"

// The student's progress: the packaged dashboard page in a web view.
Item {
    id: panel
    Accessible.role: Accessible.Pane
    Accessible.name: "Progress"

    HomeText {
        id: heading
        anchors { left: parent.left; top: parent.top; margins: 32 }
        text: "My progress"
        color: Theme.paper
        font.pixelSize: Theme.textTitle
        font.weight: Font.Black
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; margins: 32 }
        radius: Theme.radius
        color: Theme.paper
        clip: true
        Loader {
            anchors.fill: parent
            anchors.margins: 12
            active: panel.visible
            sourceComponent: ZWebView {
                objectName: "dashboardWebView"
                accessibleName: "Progress dashboard"
                Component.onCompleted: Home.screen.call("AttachDashboardView", [adapter])
                Component.onDestruction: Home.screen.call("AttachDashboardView", [null])
            }
        }
    }
}
