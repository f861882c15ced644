import QtQuick
import Zozurud 1.0
import "../components"
import "../quiz"

// The quiz scene: the overview, play, the report and the review, one at a time.
Item {
    id: root
    objectName: "quizScene"
    readonly property var panels: Quiz.scene.view.panels
    // The scene is made asynchronously; lists are filled once it is complete,
    // so that no delegate still incubating loses its model (see QuizListPanel).
    property bool ready: false

    Accessible.role: Accessible.Pane
    Accessible.name: "Quiz"

    Backdrop { anchors.fill: parent }

    QuizOverviewPanel {
        objectName: "quizOverview"
        anchors.fill: parent
        visible: root.panels.overview
        ready: root.ready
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
        ready: root.ready
    }
    QuizReviewPanel {
        objectName: "quizReview"
        anchors.fill: parent
        visible: root.panels.review
    }

    Component.onCompleted: {
        Quiz.scene.call("Open")
        Qt.callLater(() => { root.ready = true })
        forceActiveFocus()
    }
}
