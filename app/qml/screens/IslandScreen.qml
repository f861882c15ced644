import QtQuick
import Zozurud 1.0
import "../components"
import "../play/island"

// The island map of a chapter: the islands on a winding path down the sea,
// the explorer where the student is, and the instruction pop-ups.
Item {
    id: root
    objectName: "islandScreen"
    readonly property var bridge: Island.screen
    readonly property var v: bridge.view
    readonly property int spacing: 330
    readonly property int topMargin: 60

    Accessible.role: Accessible.Pane
    Accessible.name: "Island map of " + (v.chapterName || "")

    // Where path point i lies in the map's content: a gentle zigzag.
    function pointX(i) { return 360 + 150 * Math.sin(i * 1.35 + 0.6) }
    function pointY(i) { return topMargin + 110 + i * spacing }

    // The sea; it moves by a part of the map's movement.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.sky }
            GradientStop { position: 1.0; color: Theme.ocean }
        }
    }
    Item {
        id: sea
        objectName: "islandBackground"
        width: parent.width
        height: parent.height * 3
        y: -map.contentY * (root.v.parallaxFactor || 0)
        Repeater {
            model: 6
            Image {
                y: index * 720
                width: 720; height: 720
                source: "qrc:/assets/images/island-sea.svg"
                sourceSize: Qt.size(720, 720)
            }
        }
    }

    // The header: back, the chapter, the coins. Before the map, so that Tab
    // goes through it first.
    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 150
        color: "#66143780"

        ZButton {
            id: back
            objectName: "islandBack"
            zrTag: "BackButton"
            isBackButton: true
            text: ""
            Accessible.name: "Back to the chapters"
            iconSource: "qrc:/assets/images/icon-back.svg"
            implicitWidth: 96
            fill: "#33FFFFFF"
            anchors { left: parent.left; leftMargin: 24; verticalCenter: parent.verticalCenter }
            onClicked: root.bridge.call("BackButtonClick")
        }
        Column {
            anchors { left: back.right; leftMargin: 20; right: coins.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
            Text {
                width: parent.width
                text: root.v.subjectName || ""
                color: Theme.skyLight
                font.family: Theme.font
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Text {
                objectName: "islandChapterName"
                width: parent.width
                text: root.v.chapterName || ""
                color: Theme.paper
                font.family: Theme.font
                font.pixelSize: 34
                font.weight: Font.Black
                lineHeight: 0.9
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Column {
            id: coins
            anchors { right: parent.right; rightMargin: 24; verticalCenter: parent.verticalCenter }
            spacing: 8
            Repeater {
                model: [["qrc:/assets/images/island-diamond.svg", root.v.diamondCoinText, "Knowledge wealth"],
                        ["qrc:/assets/images/island-coin-gold.svg", root.v.goldCoinText, "Knowledge coins"]]
                Rectangle {
                    width: 150; height: 52; radius: 26
                    color: "#33FFFFFF"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData[2] + ": " + modelData[1]
                    Image {
                        source: modelData[0]
                        width: 40; height: 40
                        sourceSize: Qt.size(80, 80)
                        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                    }
                    Text {
                        text: modelData[1] || "0"
                        color: Theme.paper
                        font.family: Theme.font
                        font.pixelSize: 28
                        font.weight: Font.Black
                        anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
    }

    Flickable {
        id: map
        objectName: "islandMap"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: root.pointY(Math.max(1, root.v.pathPoints) - 1) + 260
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        visible: root.v.islandScreen

        NumberAnimation {
            id: scrollAnimation
            target: map
            property: "contentY"
            easing.type: Easing.Linear
        }

        // The trail of dots between the path points.
        Repeater {
            model: Math.max(0, root.v.pathPoints - 1)
            Repeater {
                id: segment
                property int from: index
                model: 9
                Rectangle {
                    readonly property real t: (index + 1) / 10
                    width: 16; height: 16; radius: 8
                    color: "#FFFFFF"
                    opacity: segment.from + 1 < root.v.pathPoints - 1 ? 0.7 : 0.35
                    x: root.pointX(segment.from) + (root.pointX(segment.from + 1) - root.pointX(segment.from)) * t - 8
                    y: root.pointY(segment.from) + (root.pointY(segment.from + 1) - root.pointY(segment.from)) * t + 40
                }
            }
        }
        // The beach past the treasure island, where a finished chapter stands.
        Image {
            visible: root.v.pathPoints > 0
            source: "qrc:/assets/images/island-flag.svg"
            width: 80; height: 80
            sourceSize: Qt.size(160, 160)
            x: root.pointX(root.v.pathPoints - 1) - 40
            y: root.pointY(root.v.pathPoints - 1) - 20
            Accessible.ignored: true
        }

        Repeater {
            model: root.v.islands
            IslandItem {
                island: modelData
                x: root.pointX(index) - 150
                y: root.pointY(index) - 150
                onPressed: level => root.bridge.call("OnButtonClickIslandHandler", [level])
                onFocused: if (!scrollAnimation.running) map.contentY = root.focusTarget(index)
            }
        }

        Image {
            id: character
            objectName: "islandCharacter"
            width: 120; height: 180
            source: "qrc:/assets/images/island-character.svg"
            sourceSize: Qt.size(240, 360)
            x: root.pointX(root.v.characterPoint) + 70
            y: root.pointY(root.v.characterPoint) - 170
            Accessible.role: Accessible.Graphic
            Accessible.name: "You are here"
            Behavior on x { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
            Behavior on y { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
        }
    }

    // Shows a path point in the middle of the map, over `seconds` when given.
    property int focusSerial: -1
    function focusTarget(point) {
        return Math.max(0, Math.min(map.contentHeight - map.height, pointY(point) - map.height / 2))
    }
    function applyFocus() {
        const f = v.focus
        if (!f || f.serial === focusSerial) return
        focusSerial = f.serial
        const target = focusTarget(f.point)
        scrollAnimation.stop()
        if (f.seconds > 0) {
            scrollAnimation.to = target
            scrollAnimation.duration = f.seconds * 1000
            scrollAnimation.start()
        } else {
            map.contentY = target
        }
    }
    Connections {
        target: root.bridge
        function onViewChanged() { root.applyFocus() }
    }
    // Laid out after the map opened: the focus is applied again where it is.
    Connections {
        target: map
        function onHeightChanged() {
            if (!scrollAnimation.running && root.v.focus) map.contentY = root.focusTarget(root.v.focus.point)
        }
    }

    ZButton {
        objectName: "islandSignOut"
        text: "Sign out"
        font.pixelSize: Theme.textSmall
        implicitHeight: 96
        fill: Theme.oceanDeep
        anchors { left: parent.left; bottom: parent.bottom; margins: 32 }
        onClicked: root.bridge.call("IslandButtonSignOut")
    }
    ZButton {
        objectName: "islandLeaderboard"
        text: ""
        Accessible.name: "Leaderboard"
        iconSource: "qrc:/assets/images/home-leaderboard.svg"
        implicitWidth: 96
        fill: Theme.sun
        anchors { right: parent.right; bottom: parent.bottom; margins: 32 }
        onClicked: root.bridge.call("ChangeToLeaderBoard")
    }

    InstructionPopup {
        objectName: "topicInstructions"
        anchors.fill: parent
        visible: root.v.levelPopups && root.v.topicInstructions
        title: "How to play an island"
        art: "qrc:/assets/images/island-topic.svg"
        steps: ["Read the four concept slides and watch their videos.",
                "Answer true or false: you have 60 seconds for each question.",
                "Get four answers right to finish the island and earn coins."]
        playText: "Play the island"
        playName: "Play the island"
        onPlay: root.bridge.call("PlayTopicFromInstructions")
        onClose: root.bridge.call("TopicInstructionCloseButtonClick")
    }
    InstructionPopup {
        objectName: "treasureInstructions"
        anchors.fill: parent
        visible: root.v.levelPopups && root.v.treasureInstructions
        title: "The Treasure island"
        art: "qrc:/assets/images/island-treasure.svg"
        steps: ["Ten questions from every island of the chapter.",
                "Each right answer brings knowledge coins.",
                "Your treasure adds up to the chapter's knowledge wealth."]
        playText: "Play the treasure"
        playName: "Play the treasure"
        onPlay: root.bridge.call("LoadTreasureDataForGame")
        onClose: root.bridge.call("TreasureInstructionCloseButtonClick")
    }

    Component.onCompleted: {
        bridge.call("Open")
        applyFocus()
        forceActiveFocus()
    }
}
