import QtQuick
import Zozurud 1.0
import "../components"
import "../home"

// The quiz before it starts: subject, title, number of questions, time,
// marks, and the learning outcomes it tests with their thinking skills.
Item {
    id: root
    readonly property var o: Quiz.scene.view.overview
    property bool ready: false

    Accessible.role: Accessible.Pane
    Accessible.name: "Quiz overview"

    ZButton {
        id: back
        objectName: "quizOverviewBack"
        text: "Back"
        isBackButton: true
        zrTag: root.visible ? "BackButton" : ""
        fill: Theme.ocean
        iconSource: "qrc:/assets/images/icon-back.svg"
        anchors { left: parent.left; top: parent.top; margins: 32 }
        onClicked: Quiz.scene.call("BackToPreview")
    }

    Flickable {
        id: scroll
        KeepFocusInView { flickable: scroll }
        anchors { left: parent.left; right: parent.right; top: back.bottom; bottom: start.top; margins: 32 }
        contentHeight: col.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: col
            width: scroll.width
            spacing: 28
            Rectangle {
                width: parent.width
                height: head.implicitHeight + 64
                radius: Theme.radius
                color: Theme.paper
                Column {
                    id: head
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 32 }
                    spacing: 16
                    Rectangle {
                        height: 52; radius: 26
                        width: subject.implicitWidth + 48
                        color: Theme.sun
                        QuizText {
                            id: subject
                            objectName: "quizOverviewSubject"
                            anchors.centerIn: parent
                            value: root.o.subjectNameField
                            font.pixelSize: Theme.textSmall
                            weight: Font.Bold
                        }
                    }
                    QuizText {
                        objectName: "quizOverviewName"
                        width: parent.width
                        value: root.o.quizNameField
                        color: Theme.ocean
                        font.pixelSize: Theme.textTitle
                        weight: Font.Black
                    }
                    Row {
                        width: parent.width
                        spacing: 16
                        Repeater {
                            model: !root.ready ? [] : [
                                { name: "quizOverviewQuestions", label: "Questions", value: root.o.questionNumberField },
                                { name: "quizOverviewDuration", label: "Time", value: root.o.durationField },
                                { name: "quizOverviewMarks", label: "Marks", value: root.o.marksField }
                            ]
                            delegate: Rectangle {
                                required property var modelData
                                width: (head.width - 32) / 3
                                height: 120
                                radius: 24
                                color: Theme.cloud
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.label + ": " + modelData.value
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 4
                                    HomeText {
                                        objectName: modelData.name
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: modelData.value
                                        color: Theme.ocean
                                        font.pixelSize: Theme.textTitle
                                        font.weight: Font.Black
                                        Accessible.ignored: true
                                    }
                                    HomeText {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: modelData.label
                                        color: Theme.inkSoft
                                        font.pixelSize: Theme.textSmall
                                        Accessible.ignored: true
                                    }
                                }
                            }
                        }
                    }
                }
            }
            HomeText {
                visible: (root.o.outcomes || []).length > 0
                text: "What this quiz checks"
                color: Theme.paper
                font.pixelSize: Theme.textBody
                font.weight: Font.Black
            }
            Repeater {
                model: root.ready ? (root.o.outcomes || []) : []
                delegate: OutcomeCard {
                    required property var modelData
                    required property int index
                    objectName: "quizOutcome" + index
                    width: col.width
                    outcome: modelData
                }
            }
        }
    }

    ZButton {
        id: start
        objectName: "quizStart"
        text: root.o.canStart ? "Start quiz" : "No questions to play"
        enabled: root.o.canStart
        fill: Theme.coral
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 40 }
        width: parent.width - 96
        onClicked: Quiz.scene.call("ProceedWithQuiz")
    }
}
