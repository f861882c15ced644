import QtQuick
import Zozurud 1.0

// A chapter's picture (from the picture cache), faded in when it arrives;
// the island drawing stands in until then. The picture is fitted whole, never
// cropped: cover art is drawn landscape, and a crop would cut its subject.
Rectangle {
    id: frame
    property alias source: pic.source
    property bool fadeIn: false
    // The picture has arrived and is fully faded in.
    readonly property bool shown: pic.status === Image.Ready && pic.opacity >= 1
    readonly property alias paintedWidth: pic.paintedWidth
    readonly property alias paintedHeight: pic.paintedHeight
    objectName: "chapterPicture"
    radius: 24
    color: Theme.cloud
    clip: true
    Accessible.ignored: true

    Image {
        anchors.centerIn: parent
        width: parent.width * 0.7; height: parent.height * 0.7
        source: "qrc:/assets/images/home-chapter.svg"
        sourceSize: Qt.size(160, 160)
        fillMode: Image.PreserveAspectFit
        visible: pic.status !== Image.Ready
    }
    Image {
        id: pic
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { enabled: frame.fadeIn; NumberAnimation { duration: 800 } }
    }
}
