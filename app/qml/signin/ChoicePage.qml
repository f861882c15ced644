import QtQuick
import Zozurud 1.0
import "../components"

// A page of choices (languages or boards): one toggle per choice, at most
// one on, and Next once one is.
Item {
    id: root
    property string title
    property string question
    property var page            // the view's ChoicePageView
    property string setOperation // "SetLanguageToggle" or "SetBoardToggle"
    property string nextOperation
    property string backOperation
    property string step: ""
    property var bridge: Signin.screen
    property bool devanagari: false

    PageHeader {
        id: header
        objectName: root.objectName + "Header"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 40 }
        title: root.title
        backName: "Back"
        onBack: root.bridge.call(root.backOperation)
    }
    Text {
        id: stepText
        anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 48 }
        text: root.step
        color: Theme.sand
        font.family: Theme.font
        font.pixelSize: Theme.textSmall
        font.weight: Font.Bold
    }
    SigninCard {
        id: card
        anchors { left: parent.left; right: parent.right; top: stepText.bottom; margins: 40 }
        Column {
            width: parent.width
            spacing: 24
            Text {
                width: parent.width
                text: root.question
                wrapMode: Text.WordWrap
                color: Theme.ink
                font.family: Theme.font
                font.pixelSize: Theme.textBody
                font.weight: Font.Bold
            }
            Repeater {
                model: root.page ? root.page.toggles : []
                ZChoice {
                    objectName: root.objectName + "Toggle_" + modelData.name
                    width: parent.width
                    text: modelData.label
                    // Read out as chosen or not; the controller keeps the choice.
                    checked: modelData.isOn
                    fill: modelData.isOn ? Theme.sky : Theme.cloud
                    labelColor: modelData.isOn ? Theme.paper : Theme.ink
                    font.family: /[\u0900-\u097F]/.test(modelData.label) ? Theme.fontDevanagari : Theme.font
                    onClicked: root.bridge.call(root.setOperation, [modelData.name, true])
                }
            }
        }
    }
    ZButton {
        objectName: root.objectName + "Next"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 60 }
        text: "Next"
        enabled: root.page ? root.page.nextInteractable : false
        onClicked: root.bridge.call(root.nextOperation)
    }
}
