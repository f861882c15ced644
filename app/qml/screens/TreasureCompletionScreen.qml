import QtQuick
import Zozurud 1.0
import "../components"
import "../play"
import "../reports"

// The treasure report: the chapter's treasure score, total score, accuracy
// and time efficiency, the review of the ten questions, and the way back to
// the island map.
Item {
    id: root
    objectName: "treasureCompletionScreen"
    readonly property var bridge: Treasure.screen
    readonly property var v: bridge.view
    readonly property var score: v.lastTreasureScreen
    readonly property var review: v.review
    readonly property bool reviewing: v.treasureReviewScreen === true

    Accessible.role: Accessible.Pane
    Accessible.name: "Treasure report"

    Backdrop { anchors.fill: parent }

    // ---- the score board ------------------------------------------------------------
    Item {
        anchors.fill: parent
        visible: !root.reviewing

        ZButton {
            objectName: "closeTreasureReport"
            text: ""
            iconSource: "qrc:/assets/images/icon-close.svg"
            Accessible.name: "Back to the island map"
            isBackButton: true
            zrTag: visible ? "BackButton" : ""
            fill: Theme.oceanDeep
            implicitWidth: 96
            anchors { left: parent.left; top: parent.top; margins: 28 }
            onClicked: root.bridge.call("BackToIslandScreen", [false])
        }

        Column {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40; leftMargin: 140; rightMargin: 140 }
            spacing: 6
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/assets/images/island-treasure.svg"
                width: 300; height: 220
                sourceSize: Qt.size(600, 440)
                Accessible.ignored: true
            }
            TText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Treasure found!"
                color: Theme.paper
                font.pixelSize: 44
                font.weight: Font.Black
            }
        }

        Rectangle {
            id: figures
            visible: root.v.shown === true
            anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 28; leftMargin: 40; rightMargin: 40 }
            height: grid.implicitHeight + 48
            radius: Theme.radius
            color: Theme.paper
            Grid {
                id: grid
                anchors.centerIn: parent
                columns: 2
                columnSpacing: 24
                rowSpacing: 20
                ReportFigure { bridge: root.bridge; objectName: "treasureKnowledge"; title: "Treasure score"; value: root.score.knowledgeCurrencyText; info: 6; accent: Theme.sun }
                ReportFigure { bridge: root.bridge; objectName: "treasureTotal"; title: "Total score"; value: root.score.totalScore; info: 0; accent: Theme.coral }
                ReportFigure { bridge: root.bridge; objectName: "treasureAccuracy"; title: "Accuracy"; value: root.score.correctAccuracyText; info: 1; accent: Theme.mint }
                ReportFigure { bridge: root.bridge; objectName: "treasureTime"; title: "Time efficiency"; value: root.score.timeAccuracyText; info: 2; accent: Theme.skyLight }
            }
        }

        TText {
            objectName: "treasureNotice"
            visible: text !== ""
            anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 40; leftMargin: 56; rightMargin: 56 }
            horizontalAlignment: Text.AlignHCenter
            text: root.v.notice || ""
            color: Theme.paper
        }

        Column {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 64 }
            spacing: 24
            ZButton {
                objectName: "treasureReviewButton"
                visible: root.v.shown === true
                enabled: root.v.treasureReviewButton === true
                anchors.horizontalCenter: parent.horizontalCenter
                text: "REVIEW ANSWERS"
                Accessible.name: "Review the answers"
                fill: Theme.sun
                labelColor: Theme.ink
                implicitWidth: 480
                onClicked: root.bridge.call("OpenTreasureReview")
            }
            ZButton {
                objectName: "treasureToMap"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "BACK TO THE MAP"
                Accessible.name: "Back to the island map"
                fill: Theme.coral
                implicitWidth: 480
                onClicked: root.bridge.call("BackToIslandScreen", [false])
            }
        }
    }

    // ---- the answer review ----------------------------------------------------------------
    Item {
        objectName: "treasureReview"
        anchors.fill: parent
        visible: root.reviewing

        ZButton {
            objectName: "reviewBack"
            text: ""
            iconSource: "qrc:/assets/images/icon-back.svg"
            Accessible.name: "Back to the island map"
            isBackButton: true
            zrTag: visible ? "BackButton" : ""
            fill: Theme.oceanDeep
            implicitWidth: 96
            anchors { left: parent.left; top: parent.top; margins: 28 }
            onClicked: root.bridge.call("BackToIslandScreen", [true])
        }
        Column {
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 36; leftMargin: 140; rightMargin: 140 }
            spacing: 16
            TText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Question " + (root.review.currentTreasureReviewCounter + 1) + " of " + root.review.dots
                color: Theme.paper
                font.pixelSize: 34
                font.weight: Font.Black
            }
            Row {
                objectName: "treasureReviewDots"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Accessible.role: Accessible.Indicator
                Accessible.name: "Question " + (root.review.currentTreasureReviewCounter + 1) + " of " + root.review.dots
                Repeater {
                    model: root.review.dots
                    Rectangle {
                        readonly property bool current: index === root.review.currentTreasureReviewCounter
                        width: current ? 28 : 16; height: width
                        radius: width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        color: current ? Theme.coral : Theme.dotOther
                        border.color: Theme.paper
                        border.width: current ? 4 : 2
                    }
                }
            }
        }

        QuestionPanel {
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 170 }
            height: 760
            questionHeight: 300
            solutionHeight: 300
            solutionGap: 40
        }

        Column {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: nav.top; bottomMargin: 24 }
            spacing: 8
            TText {
                objectName: "yourAnswerText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Your answer: " + (root.review.yourAnswerText || "")
                color: Theme.paper
                font.weight: Font.Bold
            }
            TText {
                objectName: "correctAnswerText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.review.correctAnswerText || ""
                color: root.review.correctAnswerColor || Theme.paper
                font.pixelSize: 34
                font.weight: Font.Black
            }
        }

        Row {
            id: nav
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 56 }
            spacing: 28
            ZButton {
                objectName: "reviewPrevious"
                enabled: root.review.prevTreasureReview === true
                text: "PREVIOUS"
                Accessible.name: "Previous question"
                fill: Theme.skyLight
                labelColor: Theme.ink
                implicitWidth: 280
                onClicked: root.bridge.call("PrevOrNextTreasureReview", [true])
            }
            ZButton {
                objectName: "reviewNext"
                enabled: root.review.nextTreasureReview === true
                text: "NEXT"
                Accessible.name: "Next question"
                fill: Theme.coral
                implicitWidth: 280
                onClicked: root.bridge.call("PrevOrNextTreasureReview", [false])
            }
        }
    }

    component TText: Text {
        color: Theme.ink
        font.family: Theme.font
        font.pixelSize: Theme.textBody
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    FormulaPopup {
        anchors.fill: parent
        bridge: root.bridge
    }

    Component.onCompleted: root.bridge.call("Open")
}
