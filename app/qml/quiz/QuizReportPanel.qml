import QtQuick
import Zozurud 1.0
import "../components"
import "../home"

// The report of a finished attempt: marks, right and wrong answers, average
// time, accuracy and grade, right answers per thinking skill, and the strong
// and weak skills per learning outcome.
Item {
    id: root
    readonly property var r: Quiz.scene.view.summary
    property bool ready: false

    Accessible.role: Accessible.Pane
    Accessible.name: "Quiz report"

    ZButton {
        id: back
        objectName: "quizReportBack"
        text: "Quizzes"
        isBackButton: true
        zrTag: root.visible ? "BackButton" : ""
        fill: Theme.ocean
        iconSource: "qrc:/assets/images/icon-back.svg"
        anchors { left: parent.left; top: parent.top; margins: 32 }
        onClicked: Quiz.scene.call("ReportBackToPreview")
    }

    Flickable {
        id: mainScroll
        KeepFocusInView { flickable: mainScroll }
        objectName: "quizReportScroll"
        anchors { left: parent.left; right: parent.right; top: back.bottom; bottom: review.top; margins: 32 }
        contentHeight: col.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: col
            width: mainScroll.width
            spacing: 24
            Rectangle {
                width: parent.width
                height: 300
                radius: Theme.radius
                color: Theme.paper
                Image {
                    id: trophy
                    source: "qrc:/assets/images/quiz-report.svg"
                    width: 200; height: 200
                    sourceSize: Qt.size(400, 400)
                    anchors { left: parent.left; leftMargin: 32; verticalCenter: parent.verticalCenter }
                    Accessible.ignored: true
                }
                Column {
                    anchors { left: trophy.right; leftMargin: 32; right: parent.right; rightMargin: 32; verticalCenter: parent.verticalCenter }
                    spacing: 8
                    HomeText { text: "Grade"; color: Theme.inkSoft; font.pixelSize: Theme.textSmall }
                    HomeText {
                        objectName: "quizGrade"
                        text: root.r.gradeField
                        color: Theme.coral
                        font.pixelSize: Theme.textHero + 24
                        font.weight: Font.Black
                        Accessible.name: "Grade " + text
                    }
                    HomeText {
                        objectName: "quizMarks"
                        width: parent.width
                        text: root.r.marksField
                        color: Theme.ocean
                        font.pixelSize: Theme.textSmall + 2
                        font.weight: Font.Bold
                    }
                }
            }
            Grid {
                width: parent.width
                columns: 2
                spacing: 16
                Repeater {
                    model: !root.ready ? [] : [
                        { name: "quizCorrect", label: "Right answers", value: root.r.correctAnswersField, tint: Theme.mint },
                        { name: "quizWrong", label: "Wrong answers", value: root.r.wrongAnswersField, tint: Theme.coral },
                        { name: "quizAccuracy", label: "Accuracy (%)", value: root.r.accuracyField, tint: Theme.sun },
                        { name: "quizTime", label: "Seconds per question", value: root.r.timeAnswersField, tint: Theme.skyLight }
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        width: (col.width - 16) / 2
                        height: 150
                        radius: 28
                        color: Theme.paper
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.label + ": " + modelData.value
                        Rectangle { width: 16; height: parent.height - 48; radius: 8; color: modelData.tint; anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter } }
                        Column {
                            anchors { left: parent.left; leftMargin: 56; verticalCenter: parent.verticalCenter }
                            HomeText {
                                objectName: modelData.name
                                text: modelData.value
                                color: Theme.ink
                                font.pixelSize: Theme.textTitle
                                font.weight: Font.Black
                                Accessible.ignored: true
                            }
                            HomeText { text: modelData.label; color: Theme.inkSoft; font.pixelSize: Theme.textSmall; Accessible.ignored: true }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: skills.implicitHeight + 56
                radius: Theme.radius
                color: Theme.paper
                Column {
                    id: skills
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 28 }
                    spacing: 10
                    HomeText { text: "Right answers by thinking skill"; font.weight: Font.Black }
                    Repeater {
                        model: !root.ready ? [] : [
                            { name: "quizSkillRecall", value: root.r.recallField, tint: "#879EE7" },
                            { name: "quizSkillUnderstand", value: root.r.understandField, tint: "#49C5CC" },
                            { name: "quizSkillApply", value: root.r.applyField, tint: "#5CCD9B" },
                            { name: "quizSkillAnalysis", value: root.r.analysisField, tint: "#FFD54F" },
                            { name: "quizSkillEvaluate", value: root.r.evaluateField, tint: "#FF9933" },
                            { name: "quizSkillCreate", value: root.r.createField, tint: "#FF6B73" }
                        ]
                        delegate: Row {
                            required property var modelData
                            spacing: 16
                            Rectangle { width: 24; height: 24; radius: 12; color: modelData.tint; anchors.verticalCenter: parent.verticalCenter }
                            HomeText {
                                objectName: modelData.name
                                text: modelData.value
                                font.pixelSize: Theme.textSmall + 2
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
            Repeater {
                model: !root.ready ? [] : [
                    { title: "Strong skills", list: root.r.strongSkillsSpawn || [], name: "quizStrong", tint: Theme.mint },
                    { title: "Skills to work on", list: root.r.weakSkillsSpawn || [], name: "quizWeak", tint: Theme.coral }
                ]
                delegate: Rectangle {
                    required property var modelData
                    visible: modelData.list.length > 0
                    width: col.width
                    height: visible ? listCol.implicitHeight + 56 : 0
                    radius: Theme.radius
                    color: Theme.paper
                    border.width: 6
                    border.color: modelData.tint
                    Column {
                        id: listCol
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 28 }
                        spacing: 10
                        HomeText { text: modelData.title; font.weight: Font.Black }
                        Repeater {
                            model: modelData.list
                            delegate: QuizText {
                                required property var modelData
                                required property int index
                                objectName: listCol.parent.modelData.name + index
                                width: listCol.width
                                value: modelData
                                font.pixelSize: Theme.textSmall + 2
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }
    }

    ZButton {
        id: review
        objectName: "quizToReview"
        text: "Review answers"
        fill: Theme.coral
        width: parent.width - 96
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 40 }
        onClicked: Quiz.scene.call("ToReview")
    }
}
