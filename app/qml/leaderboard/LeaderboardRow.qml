import QtQuick
import Zozurud 1.0
import "../home"

// A row of the ranking: place, avatar, name and points. `own` marks the
// student's own row.
Rectangle {
    id: row
    property string rank
    property string name
    property string points
    property int picture: 0
    property bool own: false

    height: 96
    radius: 28
    color: own ? Theme.sun : Theme.paper
    Accessible.role: Accessible.StaticText
    Accessible.name: (own ? "You: " : "") + "rank " + rank + ", " + name + ", " + points + " points"

    Rectangle {
        id: place
        width: 72; height: 56
        radius: 20
        color: row.own ? Theme.paper : Theme.cloud
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        HomeText {
            anchors.centerIn: parent
            text: row.rank
            color: Theme.ocean
            font.pixelSize: row.rank.length > 3 ? 20 : 26
            font.weight: Font.Black
            wrapMode: Text.NoWrap
        }
    }
    AvatarBadge {
        id: avatar
        picture: row.picture
        width: 68
        anchors { left: place.right; leftMargin: 16; verticalCenter: parent.verticalCenter }
    }
    HomeText {
        anchors { left: avatar.right; leftMargin: 18; right: pts.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        text: row.name
        font.pixelSize: 28
        font.weight: row.own ? Font.Black : Font.DemiBold
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    HomeText {
        id: pts
        anchors { right: parent.right; rightMargin: 24; verticalCenter: parent.verticalCenter }
        text: row.points === "--" ? "--" : row.points + " pts"
        color: row.own ? Theme.ink : Theme.inkSoft
        font.pixelSize: 26
        font.weight: Font.Bold
        wrapMode: Text.NoWrap
    }
}
