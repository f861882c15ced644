import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0
import "../components"
import "../quiz"

// One quiz of the list: its name, number of questions and time, and either
// the accuracy of the first attempt or an invitation to try it.
C.AbstractButton {
    id: root
    property var card
    signal opened()

    function activate() { if (enabled && visible) clicked() }

    implicitHeight: 220
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: card.subjectTitle + ", " + card.questionNumber + ", " + card.durationField +
                     (card.accuracyHolder ? ", accuracy " + card.accuracyField : ", not tried yet")
    Accessible.onPressAction: activate()
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    onClicked: { Shell.clickSound(false); opened() }

    background: Rectangle {
        radius: Theme.radius
        color: root.down ? Theme.cloud : Theme.paper
        border.width: root.activeFocus ? 6 : 0
        border.color: Theme.focusRing
    }
    contentItem: Item {
        Image {
            id: art
            source: "qrc:/assets/images/quiz-card.svg"
            width: 132; height: 132
            sourceSize: Qt.size(132, 132)
            anchors { left: parent.left; leftMargin: 28; verticalCenter: parent.verticalCenter }
            Accessible.ignored: true
        }
        Column {
            anchors { left: art.right; leftMargin: 28; right: parent.right; rightMargin: 28; verticalCenter: parent.verticalCenter }
            spacing: 8
            QuizText {
                objectName: root.objectName + "Title"
                width: parent.width
                value: root.card.subjectTitle
                font.pixelSize: Theme.textBody
                weight: Font.Black
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            HomeText {
                objectName: root.objectName + "Questions"
                text: root.card.questionNumber
                color: Theme.inkSoft
                font.pixelSize: Theme.textSmall
            }
            HomeText {
                objectName: root.objectName + "Time"
                text: root.card.durationField
                color: Theme.inkSoft
                font.pixelSize: Theme.textSmall
            }
            Row {
                visible: root.card.accuracyHolder
                spacing: 16
                width: parent.width
                ProgressBar {
                    width: parent.width - accuracy.implicitWidth - 16
                    anchors.verticalCenter: parent.verticalCenter
                    fill: root.card.progressBar
                }
                HomeText {
                    id: accuracy
                    objectName: root.objectName + "Accuracy"
                    text: root.card.accuracyField
                    color: Theme.ocean
                    font.pixelSize: Theme.textSmall
                    font.weight: Font.Black
                }
            }
            Rectangle {
                objectName: root.objectName + "AttemptNow"
                visible: root.card.attemptNowImage
                width: attempt.implicitWidth + 40
                height: 48
                radius: 24
                color: Theme.coral
                Text {
                    id: attempt
                    anchors.centerIn: parent
                    text: "Attempt now"
                    color: Theme.paper
                    font.family: Theme.font
                    font.pixelSize: Theme.textSmall
                    font.weight: Font.Bold
                }
            }
        }
    }
}
