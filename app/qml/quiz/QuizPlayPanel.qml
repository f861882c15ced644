import QtQuick
import Zozurud 1.0
import "../components"
import "../home"

// One attempt: the quiz page in a web view, and around it the counter, the
// marking pattern, the score, the question type, the countdown ring and the
// progress bar. Pausing slides the pause panel in; the clock keeps running.
Item {
    id: root
    readonly property var p: Quiz.scene.view.play
    clip: true

    Accessible.role: Accessible.Pane
    Accessible.name: "Quiz"

    Item {
        id: playPanel
        objectName: "quizPlayPanel"
        width: parent.width; height: parent.height
        x: root.p.playX
        visible: root.p.playVisible
        Behavior on x { NumberAnimation { duration: root.p.slideSeconds * 1000; easing.type: Easing.InOutQuad } }

        ZButton {
            id: pause
            objectName: "quizPause"
            text: "Pause"
            isBackButton: true
            zrTag: root.visible && !root.p.pauseVisible ? "BackButton" : ""
            fill: Theme.ocean
            iconSource: "qrc:/assets/images/quiz-pause.svg"
            anchors { left: parent.left; top: parent.top; margins: 32 }
            onClicked: Quiz.scene.call("PauseQuiz")
        }
        HomeText {
            objectName: "quizQuestionCounter"
            anchors { left: pause.right; leftMargin: 24; right: ring.left; top: pause.top }
            text: root.p.questionCounter
            color: Theme.paper
            font.weight: Font.Black
        }
        HomeText {
            objectName: "quizScore"
            anchors { left: pause.right; leftMargin: 24; right: ring.left; top: pause.verticalCenter; topMargin: 4 }
            text: root.p.scoreField
            color: Theme.sand
            font.pixelSize: Theme.textSmall
            font.weight: Font.Bold
        }

        Item {
            id: ring
            objectName: "quizTimer"
            width: 120; height: 120
            anchors { right: parent.right; top: parent.top; margins: 24 }
            Accessible.role: Accessible.StaticText
            Accessible.name: root.p.timerText + " seconds left"
            Canvas {
                id: canvas
                anchors.fill: parent
                property real fill: root.p.timerFill
                onFillChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    const c = width / 2, r = width / 2 - 10
                    ctx.lineWidth = 14
                    ctx.strokeStyle = "#33FFFFFF"
                    ctx.beginPath(); ctx.arc(c, c, r, 0, 2 * Math.PI); ctx.stroke()
                    ctx.strokeStyle = fill > 0.75 ? Theme.coral : Theme.sun
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    ctx.arc(c, c, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.max(0.001, fill))
                    ctx.stroke()
                }
            }
            Text {
                objectName: "quizTimerText"
                anchors.centerIn: parent
                text: root.p.timerText
                color: Theme.paper
                font.family: Theme.font
                font.pixelSize: Theme.textTitle
                font.weight: Font.Black
            }
        }

        Row {
            id: info
            anchors { left: parent.left; right: parent.right; top: ring.bottom; topMargin: 12; leftMargin: 32; rightMargin: 32 }
            spacing: 16
            Rectangle {
                height: 52; radius: 26
                width: typeText.implicitWidth + 40
                color: Theme.sun
                Text {
                    id: typeText
                    objectName: "quizQuestionType"
                    anchors.centerIn: parent
                    text: root.p.questionType
                    color: Theme.ink
                    font.family: Theme.font
                    font.pixelSize: Theme.textSmall
                    font.weight: Font.Bold
                }
            }
            HomeText {
                objectName: "quizMarkPattern"
                anchors.verticalCenter: parent.verticalCenter
                text: root.p.markPattern
                color: Theme.paper
                font.pixelSize: Theme.textSmall
            }
        }
        ProgressBar {
            id: progress
            objectName: "quizProgress"
            anchors { left: parent.left; right: parent.right; top: info.bottom; topMargin: 20; leftMargin: 32; rightMargin: 32 }
            fill: root.p.progressFill
            Behavior on fill { NumberAnimation { duration: root.p.progressSeconds * 1000; easing.type: Easing.InOutCubic } }
        }

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: progress.bottom; bottom: parent.bottom; margins: 32 }
            radius: Theme.radius
            color: Theme.paper
            clip: true
            ZWebView {
                id: web
                objectName: "quizWebView"
                anchors.fill: parent
                anchors.margins: 8
                pageZoom: 1.6
                accessibleName: "Question"
                Component.onCompleted: Quiz.scene.call("AttachPlayView", [adapter])
                Component.onDestruction: Quiz.scene.call("AttachPlayView", [null])
            }
        }
    }

    Item {
        id: pausePanel
        objectName: "quizPausePanel"
        width: parent.width; height: parent.height
        x: root.p.pauseX
        visible: root.p.pauseVisible
        Behavior on x { NumberAnimation { duration: root.p.slideSeconds * 1000; easing.type: Easing.InOutQuad } }
        Accessible.role: Accessible.Dialog
        Accessible.name: "Quiz paused"
        // Tab stays in the dialog while it is open.
        FocusTrap {}

        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 96
            height: pauseCol.implicitHeight + 96
            radius: Theme.radius
            color: Theme.paper
            Column {
                id: pauseCol
                anchors.centerIn: parent
                width: parent.width - 80
                spacing: 28
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/assets/images/quiz-paused.svg"
                    width: 260; height: 200
                    sourceSize: Qt.size(520, 400)
                    fillMode: Image.PreserveAspectFit
                    Accessible.ignored: true
                }
                HomeText {
                    objectName: "quizPausedTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Quiz paused"
                    color: Theme.ocean
                    font.pixelSize: Theme.textTitle
                    font.weight: Font.Black
                }
                HomeText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "The clock is still running: " + root.p.timerText + " seconds left for this question."
                    color: Theme.inkSoft
                    font.pixelSize: Theme.textSmall
                }
                ZButton {
                    objectName: "quizResume"
                    width: parent.width
                    text: "Resume"
                    zrTag: pausePanel.visible && root.visible ? "BackButton" : ""
                    fill: Theme.coral
                    onClicked: Quiz.scene.call("ResumeQuiz")
                }
                ZButton {
                    objectName: "quizAbort"
                    width: parent.width
                    text: "Leave this attempt"
                    fill: Theme.ocean
                    onClicked: Quiz.scene.call("AbortQuiz")
                }
            }
        }
    }
}
