import QtQuick
import Zozurud 1.0
import "../components"

// The language, grade and board panels of the profile; confirming sends the
// change, closing keeps everything as it was.
Item {
    id: root
    objectName: "profileChoicePanels"
    property var g: Profile.view ? Profile.view.gradeBoardProfile : null
    readonly property bool language: g ? g.languageSelection : false
    readonly property bool grade: g ? g.gradeSelection : false
    readonly property bool board: g ? g.boardSelection : false
    visible: language || grade || board
    readonly property var dial: Profile.dial ? Profile.dial.view : null

    Rectangle { anchors.fill: parent; color: Theme.scrim }
    MouseArea {
        objectName: "profileChoiceBackdrop"
        property string zrTag: root.visible ? "TouchBlocker" : ""
        function activate() { Profile.call("CloseChoicePanels") }
        anchors.fill: parent
        onClicked: activate()
    }
    Rectangle {
        width: parent.width
        height: col.implicitHeight + 112
        anchors.bottom: parent.bottom
        radius: 48
        color: Theme.paper
        Accessible.role: Accessible.Dialog
        Accessible.name: col.title
        MouseArea { anchors.fill: parent }
        Column {
            id: col
            readonly property string title: root.language ? "Choose your language" : root.grade ? "Choose your class" : "Choose your board"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 48 }
            spacing: 24
            HomeText { objectName: "profileChoiceTitle"; text: col.title; color: Theme.ocean; font.pixelSize: Theme.textTitle; font.weight: Font.Black }
            Repeater {
                model: root.language && root.g ? root.g.languageToggles : (root.board && root.g ? root.g.boardToggles : [])
                delegate: ZChoice {
                    required property var modelData
                    objectName: (root.language ? "profileLanguage_" : "profileBoard_") + modelData.name
                    width: col.width
                    text: (modelData.isOn ? "\u25CF  " : "\u25CB  ") + modelData.label
                    Accessible.name: modelData.label
                    checked: modelData.isOn
                    fill: modelData.isOn ? Theme.ocean : Theme.cloud
                    labelColor: modelData.isOn ? Theme.paper : Theme.ink
                    onClicked: Profile.call(root.language ? "SetLanguageToggle" : "SetBoardToggle", [modelData.name])
                }
            }
            Row {
                visible: root.grade
                spacing: 24
                anchors.horizontalCenter: parent.horizontalCenter
                ZButton { objectName: "profileGradePrevious"; text: "\u2039"; Accessible.name: "Previous class"; fill: Theme.cloud; labelColor: Theme.ocean; onClicked: Profile.call("GradePrevious") }
                Rectangle {
                    width: 260; height: 96; radius: 48; color: Theme.sun
                    HomeText {
                        objectName: "profileGradeChosen"
                        anchors.centerIn: parent
                        readonly property var items: root.dial ? root.dial.items : []
                        readonly property int at: root.dial ? Math.abs(root.dial.currentCircleSelected) : 0  // the dial counts down from 0
                        text: at >= 0 && at < items.length ? "Class " + items[at].name : "-"
                        font.pixelSize: 36; font.weight: Font.Black
                    }
                }
                ZButton { objectName: "profileGradeNext"; text: "\u203A"; Accessible.name: "Next class"; fill: Theme.cloud; labelColor: Theme.ocean; onClicked: Profile.call("GradeNext") }
            }
            Row {
                width: col.width
                spacing: 24
                ZButton {
                    objectName: "profileChoiceClose"
                    width: (col.width - 24) / 2
                    text: "Close"
                    isBackButton: true
                    fill: Theme.cloud
                    labelColor: Theme.ocean
                    onClicked: Profile.call("CloseChoicePanels")
                }
                ZButton {
                    objectName: "profileChoiceConfirm"
                    width: (col.width - 24) / 2
                    text: "Confirm"
                    onClicked: Profile.call(root.language ? "ConfirmLanguage" : root.grade ? "ConfirmGrade" : "ConfirmBoard")
                }
            }
        }
    }
}
