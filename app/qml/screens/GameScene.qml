import QtQuick
import Zozurud 1.0
import "../components"
import "../play"

// The question screen: in its island mode the timed true/false round, with
// the plant that grows with every right answer, the score badges, the
// solution sliding in with its choices, and the close button.
Item {
    id: root
    objectName: "gameScene"
    readonly property var screen: Game.screen.view
    readonly property var round: Game.round.view
    readonly property var anim: Game.animation.view
    readonly property bool treasure: screen.treasureScreen === true
    readonly property bool playing: (screen.gameScreen || treasure) && round.notice === ""

    Accessible.role: Accessible.Pane
    Accessible.name: "Questions of " + round.islandName

    Backdrop { anchors.fill: parent }

    // ---- top bar ------------------------------------------------------------------
    ZButton {
        id: close
        objectName: "closeRound"
        visible: !root.screen.retestScreen
        text: ""
        iconSource: "qrc:/assets/images/icon-close.svg"
        Accessible.name: "Close the round"
        isBackButton: true
        zrTag: visible ? "BackButton" : ""
        fill: Theme.oceanDeep
        implicitWidth: 96
        anchors { left: parent.left; top: parent.top; margins: 28 }
        onClicked: Game.screen.call("BackButtonForGameScreen")
    }
    Column {
        anchors { left: close.right; right: timer.left; top: parent.top; topMargin: 30; leftMargin: 20; rightMargin: 20 }
        spacing: 14
        Text {
            objectName: "roundIslandName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.round.islandName
            color: Theme.paper
            elide: Text.ElideRight
            font.family: Theme.font
            font.pixelSize: 34
            font.weight: Font.Black
        }
        // One indicator per concept; the one asked is large and coral.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            visible: root.playing
            Accessible.role: Accessible.Indicator
            Accessible.name: (root.treasure ? "Question " : "Concept ") + (root.round.questionIndicator + 1) + " of " + root.round.questionIndicatorCount
            Repeater {
                model: root.round.questionIndicatorCount
                Rectangle {
                    readonly property bool current: index === root.round.questionIndicator
                    width: current ? 30 : 18; height: width
                    radius: width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: current ? Theme.coral : Theme.dotOther
                    border.color: Theme.paper
                    border.width: current ? 4 : 2
                }
            }
        }
    }
    RoundTimer {
        id: timer
        objectName: "roundTimer"
        visible: root.playing && root.round.timerObjectVisible
        anchors { right: parent.right; top: parent.top; margins: 24 }
        text: root.round.timerText
        fill: root.round.timerFillAmount
        warning: root.round.timerWarning
        textShown: root.round.timerTextShown
    }

    // ---- the plant, its rings and the score badges -------------------------------------
    Item {
        id: garden
        visible: root.playing
        width: 360; height: 330
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 150 }

        Image {
            objectName: "roundRing"
            source: "qrc:/assets/images/round-ring.svg"
            width: 330; height: 330
            sourceSize: Qt.size(660, 660)
            anchors.centerIn: parent
            Accessible.ignored: true
            RotationAnimator on rotation {
                from: 0; to: 360
                duration: 24000  // 15 degrees a second
                loops: Animation.Infinite
                running: root.playing
            }
        }
        Image {
            objectName: "plant"
            readonly property int stage: Math.max(0, Math.min(4, root.anim.plantStage))
            source: "qrc:/assets/images/round-plant-" + stage + (root.anim.plantDimmed ? "-dim" : "") + ".svg"
            width: 280; height: 280
            sourceSize: Qt.size(560, 560)
            anchors.centerIn: parent
            Accessible.role: Accessible.Graphic
            Accessible.name: stage === 0 ? "A seed" : "A plant, grown " + stage + " of 4"
        }
    }
    // Badges fly from beside the plant to the waypoints above it and to the timer.
    readonly property var waypoints: [Qt.point(470, 360), Qt.point(360, 150), Qt.point(620, 80)]
    Repeater {
        model: [{ part: "scoreBadge", art: "round-coin.svg", size: 110, name: "Score" },
                { part: "timeBadge", art: "round-clock.svg", size: 90, name: "Time" }]
        Image {
            id: badgeImage
            objectName: modelData.part
            readonly property var badge: root.anim[modelData.part]
            readonly property point at: root.waypoints[badge.place] || root.waypoints[0]
            source: "qrc:/assets/images/" + modelData.art
            width: modelData.size; height: modelData.size
            sourceSize: Qt.size(modelData.size * 2, modelData.size * 2)
            readonly property real offset: index === 1 ? 70 : 0
            x: root.waypoints[0].x - width / 2 + offset
            y: root.waypoints[0].y - height / 2
            scale: 0
            visible: scale > 0.001
            Accessible.role: Accessible.Graphic
            Accessible.name: modelData.name + " badge"
            NumberAnimation { id: grow; target: badgeImage; property: "scale" }
            ParallelAnimation {
                id: fly
                NumberAnimation { id: flyX; target: badgeImage; property: "x" }
                NumberAnimation { id: flyY; target: badgeImage; property: "y" }
            }
            // Started once every field of the change is in, with its seconds.
            property real lastScale: 0
            property int lastPlace: 0
            Connections {
                target: Game.animation
                function onViewChanged() {
                    const b = badgeImage.badge
                    if (b.scale !== badgeImage.lastScale) {
                        badgeImage.lastScale = b.scale
                        grow.stop()
                        grow.to = b.scale
                        grow.duration = b.scaleSeconds * 1000
                        grow.easing.type = b.bounce ? Easing.OutBounce : Easing.Linear
                        if (grow.duration > 0) grow.start(); else badgeImage.scale = b.scale
                    }
                    if (b.place !== badgeImage.lastPlace) {
                        badgeImage.lastPlace = b.place
                        const p = badgeImage.at
                        fly.stop()
                        flyX.to = p.x - badgeImage.width / 2 + badgeImage.offset
                        flyY.to = p.y - badgeImage.height / 2
                        flyX.duration = flyY.duration = b.moveSeconds * 1000
                        if (b.moveSeconds > 0) fly.start(); else { badgeImage.x = flyX.to; badgeImage.y = flyY.to }
                    }
                }
            }
        }
    }

    // ---- answers ------------------------------------------------------------------------
    Row {
        objectName: "answerControls"
        visible: root.playing
        spacing: 40
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 890 }
        AnswerControl {
            width: 300
            label: "TRUE"
            answer: "T"
            anim: root.anim.trueButton
            roundColor: root.round.trueButtonColor
            normalFill: "#2F7DDB"
            interactable: root.round.trueButtonInteractable && root.anim.trueButton.interactable && !root.round.touchBlockerVisible
            onPressed: Game.round.call("TrueAndFalseButtonClick", ["T"])
        }
        AnswerControl {
            width: 300
            label: "FALSE"
            answer: "F"
            anim: root.anim.falseButton
            roundColor: root.round.falseButtonColor
            normalFill: "#7A5CD6"
            interactable: root.round.falseButtonInteractable && root.anim.falseButton.interactable && !root.round.touchBlockerVisible
            onPressed: Game.round.call("TrueAndFalseButtonClick", ["F"])
        }
    }

    // ---- the solution sheet (under the pages, over the answers) -------------------------------
    property real slide: 0
    NumberAnimation { id: slideAnim; target: root; property: "slide"; easing.type: Easing.OutCubic }
    Connections {
        target: Game.round
        // Started once every field of the change is in, with its seconds.
        function onViewChanged() {
            const to = root.round.solutionSlidIn ? 1 : 0
            if (slideAnim.running ? slideAnim.to === to : root.slide === to) return
            slideAnim.stop()
            const seconds = root.round.solutionSlideSeconds
            if (seconds <= 0) { root.slide = to; return }
            slideAnim.to = to
            slideAnim.duration = seconds * 1000
            slideAnim.start()
        }
    }

    Rectangle {
        id: sheet
        objectName: "solutionPanel"
        visible: root.playing && root.round.solutionPanelVisible
        x: 0; width: parent.width
        height: parent.height - 800
        y: 800 + (1 - root.slide) * height
        radius: Theme.radius
        color: "#10295E"
        border.color: "#33FFFFFF"
        border.width: 2
        MouseArea { anchors.fill: parent }  // nothing below is pressed through the sheet
    }

    QuestionPanel {
        id: pages
        visible: root.playing
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 460 }
        height: 820
        questionHeight: 280
        solutionHeight: 220
        solutionGap: 104
        showSolution: root.round.solutionPanelVisible
        solutionOffset: (1 - root.slide) * 520
    }

    Item {
        id: choices
        visible: sheet.visible
        anchors.fill: sheet
        Row {
            anchors { left: parent.left; top: parent.top; leftMargin: 40; topMargin: 24 }
            spacing: 14
            Image {
                source: root.round.rightWrongText === "That's Correct!" ? "qrc:/assets/images/round-rain.svg" : "qrc:/assets/images/round-thunder.svg"
                width: 52; height: 52
                sourceSize: Qt.size(104, 104)
                visible: root.round.rightWrongTextVisible
                Accessible.ignored: true
            }
            Text {
                objectName: "rightWrongText"
                visible: root.round.rightWrongTextVisible
                text: root.round.rightWrongText
                color: root.round.rightWrongText === "That's Correct!" ? Theme.mint : Theme.coral
                font.family: Theme.font
                font.pixelSize: 36
                font.weight: Font.Black
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                visible: !root.round.rightWrongTextVisible
                text: "Time is up!"
                color: Theme.sun
                font.family: Theme.font
                font.pixelSize: 36
                font.weight: Font.Black
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Row {
            id: choiceRow
            spacing: 18
            anchors { horizontalCenter: parent.horizontalCenter; bottom: exhausted.top; bottomMargin: 18 }
            ZButton {
                objectName: "replayButton"
                visible: root.round.retestButtonVisible
                text: "REPLAY"
                Accessible.name: "Replay the island"
                fill: Theme.sun
                labelColor: Theme.ink
                onClicked: Game.round.call("PressReplay")
            }
            ZButton {
                objectName: "relearnButton"
                visible: root.round.relearnButtonVisible
                enabled: root.round.relearnButtonInteractable
                text: "RELEARN"
                Accessible.name: "Relearn this concept"
                fill: Theme.skyLight
                labelColor: Theme.ink
                onClicked: Game.round.call("PressRelearn")
            }
            ZButton {
                objectName: "skipButton"
                visible: root.round.skipButtonVisible
                text: "SKIP"
                Accessible.name: "Skip to the report"
                fill: Theme.coral
                onClicked: Game.round.call("PressSkip")
            }
            ZButton {
                objectName: "continueButton"
                visible: root.treasure
                text: "CONTINUE"
                Accessible.name: "Continue to the next question"
                fill: Theme.coral
                implicitWidth: 320
                onClicked: Game.round.call("PressContinue")
            }
        }
        Text {
            id: exhausted
            objectName: "retriesExhaustedText"
            visible: root.round.retriesExhaustedTextVisible
            height: visible ? implicitHeight : 0
            width: parent.width - 80
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 28 }
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.round.retriesExhaustedText
            color: Theme.sand
            font.family: Theme.font
            font.pixelSize: Theme.textSmall
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // While an answer animates, nothing else can be pressed.
    MouseArea {
        objectName: "roundTouchBlocker"
        anchors.fill: parent
        visible: root.round.touchBlockerVisible
    }

    // ---- a round that cannot be played here ------------------------------------------------
    Rectangle {
        objectName: "roundNotice"
        readonly property string message: root.round.notice !== "" ? root.round.notice : root.screen.unavailableText
        visible: message !== "" && (root.round.notice !== "" || !(root.screen.gameScreen || root.treasure))
        anchors.centerIn: parent
        width: parent.width - 96
        height: noticeColumn.implicitHeight + 80
        radius: Theme.radius
        color: Theme.paper
        Column {
            id: noticeColumn
            anchors.centerIn: parent
            width: parent.width - 80
            spacing: 28
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/assets/images/round-empty.svg"
                width: 180; height: 180
                sourceSize: Qt.size(360, 360)
                Accessible.ignored: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: parent.parent.message
                color: Theme.ink
                font.family: Theme.font
                font.pixelSize: Theme.textBody
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ZButton {
                objectName: "noticeBack"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Back to the map"
                isBackButton: true
                fill: Theme.ocean
                onClicked: Shell.navigation.call("ChangeScene", [4, false])
            }
        }
    }

    // A concept's slide again, over the round or from a list of mistakes.
    Loader {
        anchors.fill: parent
        active: root.screen.relearnScreen === true && Game.relearn.view.relearnScreen === true
        source: "../play/revise/RelearnPanel.qml"
    }

    // The retest of a concept from a list of mistakes, with pages of its own.
    Loader {
        anchors.fill: parent
        active: root.screen.retestScreen === true
        source: "../play/revise/RetestPanel.qml"
    }

    Component.onCompleted: Game.screen.call("Open")
    Component.onDestruction: Game.screen.call("Leave")
}
