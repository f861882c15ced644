import QtQuick
import Zozurud 1.0
import "../components"
import "../play"
import "../reports"

// The island report: the island's score, accuracy and time efficiency with
// an information button beside each, a remark, the concepts with mistakes,
// and the ways on (RELEARN, NEXT or REPLAY, the close button).
Item {
    id: root
    objectName: "performanceScreen"
    readonly property var view: Report.screen.view
    readonly property var score: view.performanceScore

    Accessible.role: Accessible.Pane
    Accessible.name: "Island report"

    Backdrop { anchors.fill: parent }

    ZButton {
        id: close
        objectName: "closeReport"
        visible: root.view.closeButtonVisible
        text: ""
        iconSource: "qrc:/assets/images/icon-close.svg"
        Accessible.name: "Close the report"
        isBackButton: true
        zrTag: visible ? "BackButton" : ""
        fill: Theme.oceanDeep
        implicitWidth: 96
        anchors { left: parent.left; top: parent.top; margins: 28 }
        onClicked: Report.screen.call("ClosePerformanaceScreen")
    }

    Column {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40; leftMargin: 140; rightMargin: 140 }
        spacing: 4
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/assets/images/report-trophy.svg"
            width: 120; height: 120
            sourceSize: Qt.size(240, 240)
            Accessible.ignored: true
        }
        ReportText {
            objectName: "reportIslandName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.islandName !== "" ? root.view.islandName : "Island report"
            color: Theme.paper
            font.pixelSize: 40
            font.weight: Font.Black
            elide: Text.ElideRight
            maximumLineCount: 2
        }
    }

    // ---- the figures ----------------------------------------------------------------------
    Rectangle {
        id: figures
        anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 24; leftMargin: 40; rightMargin: 40 }
        height: figureGrid.implicitHeight + 48
        radius: Theme.radius
        color: Theme.paper

        Grid {
            id: figureGrid
            anchors.centerIn: parent
            columns: 2
            columnSpacing: 24
            rowSpacing: 20
            ReportFigure { bridge: Report.screen; objectName: "figureKnowledge"; title: "Island score"; value: root.score.knowledgeCurrencyText; info: 6; accent: Theme.sun }
            ReportFigure { bridge: Report.screen; objectName: "figureTotal"; title: "Total score"; value: root.score.totalScore; info: 0; accent: Theme.coral }
            ReportFigure { bridge: Report.screen; objectName: "figureAccuracy"; title: "Accuracy"; value: root.score.correctAccuracyText; info: 1; accent: Theme.mint }
            ReportFigure { bridge: Report.screen; objectName: "figureTime"; title: "Time efficiency"; value: root.score.timeAccuracyText; info: 2; accent: Theme.skyLight }
        }
    }
    Row {
        id: best
        anchors { horizontalCenter: parent.horizontalCenter; top: figures.bottom; topMargin: 16 }
        spacing: 12
        ReportText { text: "Score held for this island:"; color: Theme.skyLight; font.pixelSize: Theme.textSmall }
        ReportText { objectName: "allTimeBest"; text: root.score.allTimeBest !== "" ? root.score.allTimeBest : "–"; color: Theme.paper; font.pixelSize: Theme.textSmall; font.weight: Font.Bold }
    }

    ReportText {
        id: clarity
        objectName: "conceptClarity"
        visible: text !== ""
        anchors { left: parent.left; right: parent.right; top: best.bottom; topMargin: 20; leftMargin: 48; rightMargin: 48 }
        text: root.view.conceptClarity
        color: Theme.paper
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 28
    }

    // ---- the mistakes ----------------------------------------------------------------------
    Rectangle {
        id: mistakes
        objectName: "mistakesPanel"
        visible: root.view.mistakesListed
        anchors { left: parent.left; right: parent.right; top: clarity.visible ? clarity.bottom : best.bottom; topMargin: 24; leftMargin: 40; rightMargin: 40 }
        height: mistakeColumn.implicitHeight + 48
        radius: Theme.radius
        color: "#1A3F86"
        Column {
            id: mistakeColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 16
            Row {
                spacing: 6
                Image {
                    source: root.view.numOfMistakesWarning ? "qrc:/assets/images/report-warning.svg" : "qrc:/assets/images/report-correct.svg"
                    width: 44; height: 44
                    sourceSize: Qt.size(88, 88)
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
                ReportText {
                    objectName: "numOfMistakes"
                    text: root.view.numOfMistakes
                    color: Theme.paper
                    font.pixelSize: 28
                    font.weight: Font.Bold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Flow {
                width: parent.width
                spacing: 14
                Repeater {
                    model: root.view.mistakeButtons
                    ZButton {
                        objectName: "mistakeButton" + index
                        text: modelData.conceptName
                        Accessible.name: "Mistake in " + modelData.conceptName + (modelData.corrected ? ", corrected" : "")
                        iconSource: modelData.corrected ? "qrc:/assets/images/report-tick.svg" : "qrc:/assets/images/report-chevron.svg"
                        fill: modelData.corrected ? Theme.mint : Theme.sun
                        labelColor: Theme.ink
                        font.pixelSize: 26
                        implicitHeight: 76
                        onClicked: Report.screen.call("PressMistake", [index])
                    }
                }
            }
        }
    }

    // ---- the ways on ----------------------------------------------------------------------
    Row {
        objectName: "reportButtons"
        visible: root.view.bottomButtonsVisible
        spacing: 28
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 56 }
        ZButton {
            objectName: "bottomButton1"
            text: root.view.bottomButton1Label
            Accessible.name: "Relearn the island"
            fill: Theme.skyLight
            labelColor: Theme.ink
            implicitWidth: 280
            onClicked: Report.screen.call("PressBottomButton1")
        }
        ZButton {
            objectName: "bottomButton2"
            text: root.view.bottomButton2Label
            Accessible.name: root.view.bottomButton2Label === "NEXT" ? "Next: back to the island map" : "Replay the island"
            // Without the close button, the back key goes on to the map.
            zrTag: root.view.bottomButton2Label === "NEXT" && !root.view.closeButtonVisible ? "BackButton" : ""
            fill: Theme.coral
            implicitWidth: 280
            onClicked: Report.screen.call("PressBottomButton2")
        }
    }

    FormulaPopup {
        anchors.fill: parent
        bridge: Report.screen
    }

    MistakePopup { anchors.fill: parent }

    component ReportText: Text {
        color: Theme.ink
        font.family: Theme.font
        font.pixelSize: Theme.textBody
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Component.onCompleted: Report.screen.call("Open")
    Component.onDestruction: Report.screen.call("Leave")
}
