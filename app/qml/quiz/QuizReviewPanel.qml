import QtQuick
import Zozurud 1.0
import "../components"
import "../home"

// The answers, one question at a time: the question with its correct and
// given answers on the review page, the verdict, previous and next.
Item {
    id: root
    readonly property var v: Quiz.scene.view.review

    // "<color=#RRGGBB>text" as Qt rich text.
    function verdict(text) {
        const m = /^<color=(#[0-9A-Fa-f]{6})>(.*)$/.exec(text || "")
        return m ? m[2] : (text || "")
    }
    function verdictColor(text) {
        const m = /^<color=(#[0-9A-Fa-f]{6})>/.exec(text || "")
        return m ? m[1] : Theme.paper
    }

    Accessible.role: Accessible.Pane
    Accessible.name: "Answer review"

    ZButton {
        id: back
        objectName: "quizReviewBack"
        text: "Report"
        isBackButton: true
        zrTag: root.visible ? "BackButton" : ""
        fill: Theme.ocean
        iconSource: "qrc:/assets/images/icon-back.svg"
        anchors { left: parent.left; top: parent.top; margins: 32 }
        onClicked: Quiz.scene.call("BackToReport")
    }
    ZButton {
        objectName: "quizReviewExit"
        text: "Quizzes"
        fill: Theme.oceanDeep
        anchors { right: parent.right; top: parent.top; margins: 32 }
        onClicked: Quiz.scene.call("ReviewBackToPreview")
    }
    HomeText {
        id: counter
        objectName: "quizReviewCounter"
        anchors { left: parent.left; top: back.bottom; margins: 32 }
        text: root.v.counter
        color: Theme.paper
        font.weight: Font.Black
    }
    Rectangle {
        id: verdictPill
        anchors { right: parent.right; verticalCenter: counter.verticalCenter; rightMargin: 32 }
        height: 60; radius: 30
        width: verdictText.implicitWidth + 48
        color: Theme.bannerDark
        Text {
            id: verdictText
            objectName: "quizReviewVerdict"
            anchors.centerIn: parent
            text: root.verdict(root.v.resultTextField)
            color: root.verdictColor(root.v.resultTextField)
            font.family: Theme.font
            font.pixelSize: Theme.textBody
            font.weight: Font.Black
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: counter.bottom; bottom: buttons.top; margins: 32 }
        radius: Theme.radius
        color: Theme.paper
        clip: true
        ZWebView {
            objectName: "quizReviewWebView"
            anchors.fill: parent
            anchors.margins: 8
            pageZoom: 1.6
            accessibleName: "Question with its answers"
            Component.onCompleted: Quiz.scene.call("AttachReviewView", [adapter])
            Component.onDestruction: Quiz.scene.call("AttachReviewView", [null])
        }
    }
    Row {
        id: buttons
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 40 }
        spacing: 32
        ZButton {
            objectName: "quizReviewPrev"
            text: "Previous"
            visible: root.v.prevButton
            fill: Theme.ocean
            width: 300
            onClicked: Quiz.scene.call("DecrementIndex")
        }
        ZButton {
            objectName: "quizReviewNext"
            text: "Next"
            visible: root.v.nextButton
            fill: Theme.coral
            width: 300
            onClicked: Quiz.scene.call("IncrementIndex")
        }
    }
}
