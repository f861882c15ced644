import QtQuick
import Zozurud 1.0
import "../../components"

// One island of the map: its picture, the lock that opens, its name button
// with the status (coin badge, padlock, play sign or tick) and the played flag.
Item {
    id: root
    property var island
    signal pressed(int level)
    // Its button has the keyboard focus: the map brings it into view.
    signal focused()

    width: 300
    height: 300
    readonly property string art: {
        const kind = island ? island.kind : "topic"
        const base = "qrc:/assets/images/island-" + kind
        return kind === "topic" || island.enabledPicture ? base + ".svg" : base + "-off.svg"
    }
    readonly property color labelFill: {
        switch (island ? island.labelColor : "") {
        case "enable": return Theme.paper
        case "disable": return "#C9D1DE"
        case "treasure": return Theme.sun
        default: return Theme.coral
        }
    }
    readonly property color labelInk: island && island.labelColor === "next" ? Theme.paper : Theme.ink

    Image {
        id: picture
        width: 300; height: 220
        source: root.art
        sourceSize: Qt.size(600, 440)
        Accessible.ignored: true
    }

    Image {
        objectName: "playedFlag" + (root.island ? root.island.level : "")
        visible: root.island ? root.island.playedMark : false
        source: "qrc:/assets/images/island-flag.svg"
        width: 64; height: 64
        sourceSize: Qt.size(128, 128)
        x: 40; y: 70
        Accessible.ignored: true
    }

    // The lock: shown on a locked island; opens while `lockAnimating`.
    Item {
        id: lock
        objectName: "islandLock" + (root.island ? root.island.level : "")
        visible: root.island ? root.island.lockVisible : false
        width: 120; height: 140
        x: (picture.width - width) / 2
        y: 40
        Image {
            id: shackle
            anchors.fill: parent
            source: "qrc:/assets/images/island-lock-shackle.svg"
            sourceSize: Qt.size(240, 280)
        }
        Image {
            anchors.fill: parent
            source: "qrc:/assets/images/island-lock-body.svg"
            sourceSize: Qt.size(240, 280)
        }
        SequentialAnimation {
            id: opening
            running: root.island ? root.island.lockAnimating : false
            onStopped: { shackle.y = 0; lock.rotation = 0; lock.opacity = 1; lock.scale = 1 }
            NumberAnimation { target: lock; property: "rotation"; to: -12; duration: 90 }
            NumberAnimation { target: lock; property: "rotation"; to: 12; duration: 180 }
            NumberAnimation { target: lock; property: "rotation"; to: 0; duration: 90 }
            NumberAnimation { target: shackle; property: "y"; to: -34; duration: 300; easing.type: Easing.OutBack }
            ParallelAnimation {
                NumberAnimation { target: lock; property: "scale"; to: 1.35; duration: 500 }
                NumberAnimation { target: lock; property: "opacity"; to: 0; duration: 500 }
            }
        }
    }

    ZButton {
        id: label
        objectName: "island" + (root.island ? root.island.level : "")
        property int level: root.island ? root.island.level : 0
        anchors.horizontalCenter: picture.horizontalCenter
        y: 196
        width: Math.max(200, contentItem.implicitWidth + 32)
        implicitHeight: Math.max(80, contentItem.implicitHeight + 16)
        text: ""
        fill: root.labelFill
        Accessible.name: {
            if (!root.island) return ""
            const s = root.island.status
            const what = s === 1 ? ", played, " + root.island.badgeNumber + " coins"
                       : s === 2 ? ", locked"
                       : s === 4 ? ", played" : ", ready to play"
            return root.island.name + what
        }
        onClicked: root.pressed(level)
        onActiveFocusChanged: if (activeFocus) root.focused()

        contentItem: Item {
            implicitWidth: row.implicitWidth + 24
            implicitHeight: Math.max(56, row.implicitHeight)
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 10
                // Status 1: the coin badge.
                Rectangle {
                    visible: root.island ? root.island.status === 1 : false
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeRow.implicitWidth + 20; height: 52; radius: 26
                    color: "#1A1E2A44"
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 6
                        Image {
                            source: root.island && root.island.badgeIcon === "silver"
                                    ? "qrc:/assets/images/island-coin-silver.svg"
                                    : "qrc:/assets/images/island-coin-gold.svg"
                            width: 40; height: 40
                            sourceSize: Qt.size(80, 80)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "islandBadge" + (root.island ? root.island.level : "")
                            text: root.island ? root.island.badgeNumber : ""
                            color: Theme.ink
                            font.family: Theme.font
                            font.pixelSize: 28
                            font.weight: Font.Black
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                Image {
                    visible: root.island ? root.island.status === 2 : false
                    source: "qrc:/assets/images/island-lock.svg"
                    width: 34; height: 40
                    sourceSize: Qt.size(68, 80)
                    anchors.verticalCenter: parent.verticalCenter
                }
                Image {
                    visible: root.island ? root.island.status === 3 : false
                    // White on the coral and sun labels of islands to play.
                    source: "qrc:/assets/images/island-play.svg"
                    width: 44; height: 44
                    sourceSize: Qt.size(88, 88)
                    anchors.verticalCenter: parent.verticalCenter
                }
                Image {
                    visible: root.island ? root.island.status === 4 : false
                    source: "qrc:/assets/images/home-tick.svg"
                    width: 44; height: 44
                    sourceSize: Qt.size(88, 88)
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: root.island ? root.island.name : ""
                    color: root.labelInk
                    font.family: Theme.font
                    font.pixelSize: 28
                    font.weight: Font.Bold
                    lineHeight: 0.9
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    width: Math.min(implicitWidth, 250)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
