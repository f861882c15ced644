import QtQuick
import Zozurud 1.0
import "../home"

// One place of the podium: the avatar, the name and points above the block.
Item {
    id: slot
    property var student
    property int place: 1
    property real blockHeight: 200

    Accessible.role: Accessible.StaticText
    Accessible.name: student ? "Place " + place + ": " + student.nameText + ", " + student.scoreText + " points" : ""

    Image {
        id: crown
        visible: slot.place === 1
        source: "qrc:/assets/images/leaderboard-crown.svg"
        width: 84; height: 63
        sourceSize: Qt.size(240, 180)
        anchors { horizontalCenter: parent.horizontalCenter; bottom: avatar.top; bottomMargin: -10 }
        z: 1
    }
    AvatarBadge {
        id: avatar
        objectName: "podiumAvatar" + slot.place
        picture: slot.student ? slot.student.picture : 0
        width: slot.place === 1 ? 124 : 104
        anchors { horizontalCenter: parent.horizontalCenter; bottom: name.top; bottomMargin: 10 }
    }
    HomeText {
        id: name
        objectName: "podiumName" + slot.place
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: slot.student ? slot.student.nameText : ""
        color: Theme.paper
        font.pixelSize: 26
        font.weight: Font.Bold
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        anchors { bottom: score.top; bottomMargin: 2 }
    }
    HomeText {
        id: score
        objectName: "podiumScore" + slot.place
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: !slot.student ? "" : slot.student.scoreText === "--" ? "--" : slot.student.scoreText + " pts"
        color: Theme.sand
        font.pixelSize: 24
        font.weight: Font.DemiBold
        anchors { bottom: block.top; bottomMargin: 8 }
    }
    Image {
        id: block
        source: "qrc:/assets/images/leaderboard-podium-" + slot.place + ".svg"
        width: parent.width
        height: slot.blockHeight
        sourceSize: Qt.size(400, 480)
        anchors.bottom: parent.bottom
    }
}
