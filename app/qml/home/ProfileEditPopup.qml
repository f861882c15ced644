import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0
import "../components"

// The edit pop-up of the profile: the name, or the parent's e-mail. It slides
// up from the bottom over an input blocker; tapping outside closes it.
Item {
    id: root
    objectName: "profileEditPopup"
    property var p: Profile.view ? Profile.view.editInfoPopup : null
    visible: p ? p.blockerVisible : false
    // Tab stays in the dialog while it is open.
    FocusTrap {}
    // Set from the view and animated (0: up, 1: down out of sight).
    property real down: 1

    Rectangle { anchors.fill: parent; color: Theme.scrim; opacity: 1 - root.down }
    MouseArea {
        objectName: "profileEditBlocker"
        property string zrTag: root.visible ? "TouchBlocker" : ""
        function activate() { Profile.call("CloseEditInfoInputFields") }
        anchors.fill: parent
        onClicked: activate()
    }

    component Input: C.TextField {
        id: input
        property string shown
        onShownChanged: if (text !== shown) text = shown
        width: parent.width
        height: 96
        leftPadding: 28
        font.family: Theme.font
        font.pixelSize: Theme.textBody
        color: Theme.ink
        placeholderTextColor: Theme.inkFaint
        selectByMouse: true
        activeFocusOnTab: true
        Accessible.name: placeholderText
        background: Rectangle { radius: 28; color: Theme.cloud; border.width: input.activeFocus ? 5 : 0; border.color: Theme.sky }
    }

    Rectangle {
        id: card
        objectName: "profileEditCard"
        width: parent.width
        height: col.implicitHeight + 112
        y: parent.height - height + root.down * (height + 40)
        radius: 48
        color: Theme.paper
        Accessible.role: Accessible.Dialog
        Accessible.name: root.p ? root.p.title : ""
        MouseArea { anchors.fill: parent }  // presses on the card stay on it
        Column {
            id: col
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 56 }
            spacing: 24
            HomeText { objectName: "profileEditTitle"; text: root.p ? root.p.title : ""; color: Theme.ocean; font.pixelSize: Theme.textTitle; font.weight: Font.Black }
            HomeText { width: parent.width; visible: root.p ? root.p.instructionVisible : false; text: root.p ? root.p.instruction : ""; color: Theme.inkSoft; font.pixelSize: Theme.textSmall }
            Input {
                id: first
                objectName: "profileEditFirstName"
                visible: root.p ? root.p.namesVisible : false
                placeholderText: "First name"
                shown: root.p ? root.p.firstName : ""
                onTextEdited: Profile.call("SetFirstName", [text])
            }
            Input {
                objectName: "profileEditLastName"
                visible: root.p ? root.p.namesVisible : false
                placeholderText: "Last name"
                shown: root.p ? root.p.lastName : ""
                onTextEdited: Profile.call("SetLastName", [text])
            }
            Input {
                id: mail
                objectName: "profileEditEmail"
                visible: root.p ? root.p.emailVisible : false
                placeholderText: root.p && root.p.emailPlaceholder !== "" ? root.p.emailPlaceholder : "E-mail"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                shown: root.p ? root.p.email : ""
                onTextEdited: Profile.call("SetEmail", [text])
            }
            Row {
                width: parent.width
                spacing: 24
                ZButton {
                    objectName: "profileEditCancel"
                    width: (parent.width - 24) / 2
                    text: "Cancel"
                    isBackButton: true
                    fill: Theme.cloud
                    labelColor: Theme.ocean
                    onClicked: Profile.call("CloseEditInfoInputFields")
                }
                ZButton {
                    objectName: "profileEditSave"
                    width: (parent.width - 24) / 2
                    text: root.p ? root.p.buttonLabel : ""
                    clickSound: false  // the save plays it
                    onClicked: Profile.call("SaveEditedInfo")
                }
            }
        }
    }

    NumberAnimation { id: slide; target: root; property: "down"; easing.type: Easing.OutQuad }
    property bool raised: p ? p.raised : false
    onRaisedChanged: {
        slide.stop()
        slide.from = down
        slide.to = raised ? 0 : 1
        slide.duration = (p ? p.slideSeconds : 0.3) * 1000
        slide.start()
        if (raised) (p && p.namesVisible ? first : mail).forceActiveFocus()
    }
}
