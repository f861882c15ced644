import QtQuick
import Zozurud 1.0

// The white card a page sits on, with a soft shadow below.
Item {
    id: root
    default property alias content: body.data
    property int padding: 48
    implicitHeight: body.childrenRect.height + 2 * padding

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 10
        radius: Theme.radius
        color: Theme.oceanDeep
        opacity: 0.35
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.paper
    }
    Item {
        id: body
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
