import QtQuick
import Zozurud 1.0
import "../../components"
import ".."

// The retest of one concept: its question, True and False, the verdict, and
// after a wrong answer the solution with "try again".
Item {
    id: root
    objectName: "retestScreen"
    readonly property var bridge: Game.retest
    readonly property var v: bridge.view

    Accessible.role: Accessible.Pane
    Accessible.name: "Retest"

    function fill(color, normal) {
        return color === "right" ? Theme.mint : color === "wrong" ? Theme.coral : normal
    }

    ZButton {
        objectName: "backButtonForRetestScreen"
        text: ""
        iconSource: "qrc:/assets/images/icon-back.svg"
        Accessible.name: "Back to the mistakes"
        isBackButton: true
        zrTag: "BackButton"
        fill: Theme.oceanDeep
        implicitWidth: 96
        anchors { left: parent.left; top: parent.top; margins: 28 }
        onClicked: root.bridge.call("BackButtonForRetestScreen")
    }
    Text {
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 50 }
        text: "Retest"
        color: Theme.paper
        font.family: Theme.font
        font.pixelSize: Theme.textTitle
        font.weight: Font.Black
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    QuestionPanel {
        id: pages
        visible: root.v.notice === ""
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 150 }
        height: 820
        questionHeight: 340
        solutionHeight: 300
        solutionGap: 260
        showSolution: root.v.solutionPanelVisible === true
        solutionOffset: root.v.solutionSlidIn ? 0 : 700
        Behavior on solutionOffset { NumberAnimation { duration: (root.v.slideSeconds || 0) * 1000; easing.type: Easing.OutCubic } }
    }

    Text {
        objectName: "retestRightWrongText"
        visible: root.v.rightWrongTextVisible === true
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 560 }
        text: root.v.rightWrongText || ""
        color: root.v.rightWrongText === "That's Correct!" ? Theme.mint : Theme.coral
        font.family: Theme.font
        font.pixelSize: 40
        font.weight: Font.Black
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        objectName: "retestAnswers"
        visible: root.v.notice === "" && !root.v.solutionPanelVisible
        spacing: 40
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 680 }
        ZButton {
            objectName: "trueButtonForRetest"
            text: "TRUE"
            Accessible.name: "True"
            iconSource: "qrc:/assets/images/round-true.svg"
            enabled: root.v.trueButtonInteractable === true
            fill: root.fill(root.v.trueButtonColor, "#2F7DDB")
            implicitWidth: 300
            onClicked: root.bridge.call("TrueFalseButtonClickForRetestScreen", ["T"])
        }
        ZButton {
            objectName: "falseButtonForRetest"
            text: "FALSE"
            Accessible.name: "False"
            iconSource: "qrc:/assets/images/round-false.svg"
            enabled: root.v.falseButtonInteractable === true
            fill: root.fill(root.v.falseButtonColor, "#7A5CD6")
            implicitWidth: 300
            onClicked: root.bridge.call("TrueFalseButtonClickForRetestScreen", ["F"])
        }
    }

    ZButton {
        objectName: "retestTryAgain"
        visible: root.v.solutionPanelVisible === true
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 60 }
        text: "TRY AGAIN"
        Accessible.name: "Try another question of this concept"
        fill: Theme.sun
        labelColor: Theme.ink
        implicitWidth: 360
        onClicked: root.bridge.call("RefreshButtonClickOnRetestScreen")
    }

    Rectangle {
        objectName: "retestNotice"
        visible: root.v.notice !== ""
        anchors.centerIn: parent
        width: parent.width - 96
        height: noticeText.implicitHeight + 80
        radius: Theme.radius
        color: Theme.paper
        Text {
            id: noticeText
            anchors.centerIn: parent
            width: parent.width - 80
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.v.notice || ""
            color: Theme.ink
            font.family: Theme.font
            font.pixelSize: Theme.textBody
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The panel's pages come after the question was chosen: load it into them.
    Component.onCompleted: Qt.callLater(function() {
        Shell.questions.call("StartQuestionPage", [false])
        Shell.questions.call("StartSolutionPage")
    })
}
