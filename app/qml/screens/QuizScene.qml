import QtQuick
import Zozurud 1.0
import "../components"
import "../quiz"

// The quiz scene: the overview, play, the report and the review, one at a time.
Item {
    id: root
    objectName: "quizScene"
    readonly property var panels: Quiz.scene.view.panels

    Accessible.role: Accessible.Pane
    Accessible.name: "Quiz"

    Backdrop { anchors.fill: parent }

    QuizOverviewPanel {
        objectName: "quizOverview"
        anchors.fill: parent
        visible: root.panels.overview
    }
    QuizPlayPanel {
        objectName: "quizPlay"
        anchors.fill: parent
        visible: root.panels.play
    }
    QuizReportPanel {
        objectName: "quizReport"
        anchors.fill: parent
        visible: root.panels.summary
    }
    QuizReviewPanel {
        objectName: "quizReview"
        anchors.fill: parent
        visible: root.panels.review
    }

    Component.onCompleted: {
        Quiz.scene.call("Open")
        forceActiveFocus()
    }
}
