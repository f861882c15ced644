import QtQuick
import Zozurud 1.0

// A chapter's picture (from the picture cache), faded in when it arrives;
// the island drawing stands in until then.
Rectangle {
    id: frame
    property alias source: pic.source
    property bool fadeIn: false
    radius: 24
    color: Theme.cloud
    clip: true
    Accessible.ignored: true

    Image {
        anchors.centerIn: parent
        width: parent.width * 0.7; height: parent.height * 0.7
        source: "qrc:/assets/images/home-chapter.svg"
        sourceSize: Qt.size(320, 320)
        fillMode: Image.PreserveAspectFit
        visible: pic.status !== Image.Ready
    }
    Image {
        id: pic
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { enabled: frame.fadeIn; NumberAnimation { duration: 800 } }
    }
}
