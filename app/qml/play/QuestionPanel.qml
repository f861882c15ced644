import QtQuick
import Zozurud 1.0
import "../components"

// The question and its solution, each on its own page. Hands both views to
// the question pages of the core when it is made. The solution card can be
// pushed down out of sight (`solutionOffset`) to slide it in.
Item {
    id: root
    objectName: "questionPanel"
    property alias questionView: questionPage.adapter
    property alias solutionView: solutionPage.adapter
    property bool showSolution: true
    property real questionHeight: 420
    property real solutionHeight: 340
    property real solutionOffset: 0
    property real solutionGap: 40

    Rectangle {
        id: questionCard
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 40
        height: root.questionHeight
        radius: Theme.radius
        color: Theme.oceanDeep
        border.color: Theme.skyLight
        border.width: 4

        ZWebView {
            id: questionPage
            objectName: "questionView"
            accessibleName: "Question"
            anchors.fill: parent
            anchors.margins: 16
        }
    }

    Rectangle {
        id: solutionCard
        objectName: "solutionCard"
        visible: root.showSolution
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        y: questionCard.y + questionCard.height + root.solutionGap + root.solutionOffset
        height: root.solutionHeight
        radius: Theme.radius
        color: "#1C6B58"
        border.color: Theme.mint
        border.width: 4

        Text {
            id: solutionLabel
            text: "Solution"
            color: Theme.mint
            font.family: Theme.font
            font.pixelSize: Theme.textSmall
            font.weight: Font.Bold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 3
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 24
        }
        ZWebView {
            id: solutionPage
            objectName: "solutionView"
            accessibleName: "Solution"
            anchors.fill: parent
            anchors.topMargin: 56
            anchors.margins: 16
        }
    }

    Component.onCompleted: Shell.questions.call("SetViews", [questionPage.adapter, solutionPage.adapter])
}
