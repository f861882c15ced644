import QtQuick
import Zozurud 1.0
import "../components"
import "../play"

// One mistake: the question and its solution, the question's answer, and
// the ways on (relearn, retest) or the close button. The backdrop closes it,
// so the device back key acts on the pop-up while it is open.
Item {
    id: root
    objectName: "mistakePopup"
    readonly property var bridge: Mistake.popup
    readonly property var v: bridge.view
    visible: v.visible === true

    Accessible.role: Accessible.Dialog
    Accessible.name: "Mistake"
    // Tab stays in the dialog while it is open.
    FocusTrap {}

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea {
            objectName: "mistakeBackdrop"
            property string zrTag: root.visible ? "TouchBlocker" : ""
            function activate() { root.bridge.call("CloseMistakePopup") }
            anchors.fill: parent
            onClicked: activate()
        }
    }

    Rectangle {
        id: panel
        width: parent.width - 48
        height: parent.height - 120
        x: 24
        y: root.v.panelShown ? 80 : parent.height + 40
        Behavior on y { NumberAnimation { duration: (root.v.slideSeconds || 0) * 1000; easing.type: Easing.OutCubic } }
        radius: Theme.radius
        color: Theme.ocean
        border.color: Theme.skyLight
        border.width: 3
        MouseArea { anchors.fill: parent }  // nothing below is pressed through the panel

        ZButton {
            objectName: "closeMistake"
            text: ""
            iconSource: "qrc:/assets/images/icon-close.svg"
            Accessible.name: "Close the mistake"
            isBackButton: true
            zrTag: root.visible ? "BackButton" : ""
            fill: Theme.oceanDeep
            implicitWidth: 88; implicitHeight: 88
            anchors { right: parent.right; top: parent.top; margins: 16 }
            onClicked: root.bridge.call("CloseMistakePopup")
        }
        Text {
            anchors { left: parent.left; top: parent.top; leftMargin: 40; topMargin: 36 }
            text: "Your mistake"
            color: Theme.paper
            font.family: Theme.font
            font.pixelSize: 38
            font.weight: Font.Black
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        QuestionPanel {
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 100 }
            height: 700
            questionHeight: 280
            solutionHeight: 300
            solutionGap: 30
        }

        Text {
            objectName: "userAnswerForMistakePopup"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: buttons.top; bottomMargin: 28 }
            text: "Answer: " + (root.v.userAnswerForMistakePopup || "")
            color: Theme.sun
            font.family: Theme.font
            font.pixelSize: 34
            font.weight: Font.Bold
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            id: buttons
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 40 }
            spacing: 24
            ZButton {
                objectName: "relearnConceptButtonForMistakePopup"
                text: "RELEARN"
                Accessible.name: "Relearn this concept"
                fill: Theme.skyLight
                labelColor: Theme.ink
                implicitWidth: 280
                onClicked: root.bridge.call("RelearnConcept")
            }
            ZButton {
                objectName: "retestConceptButtonForMistakePopup"
                text: "RETEST"
                Accessible.name: "Retest this concept"
                fill: Theme.coral
                implicitWidth: 280
                onClicked: root.bridge.call("RetestConcept")
            }
        }
    }
}
