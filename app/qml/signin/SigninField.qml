import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0

// A text field with its label above and an outline that turns red on error.
Column {
    id: root
    property alias label: caption.text
    property alias text: field.text
    property alias placeholder: field.placeholderText
    property alias maximumLength: field.maximumLength
    property alias inputMethodHints: field.inputMethodHints
    property alias validator: field.validator
    property alias field: field
    property bool error: false
    property bool correct: false
    property string errorText: ""
    // The view's text: set into the field only when it differs, so typing
    // keeps its cursor.
    property string shown: ""
    signal edited(string text)
    signal finished()
    signal accepted()
    spacing: 10
    onShownChanged: if (field.text !== shown) field.text = shown

    Text {
        id: caption
        visible: text !== ""
        color: Theme.inkSoft
        font.family: Theme.font
        font.pixelSize: Theme.textSmall
        font.weight: Font.DemiBold
    }
    C.TextField {
        id: field
        width: root.width
        height: 96
        leftPadding: 28
        rightPadding: root.correct ? 80 : 28
        font.family: Theme.font
        font.pixelSize: 34
        color: Theme.ink
        placeholderTextColor: Theme.inkFaint
        selectByMouse: true
        activeFocusOnTab: true
        Accessible.name: root.label !== "" ? root.label : placeholderText
        onTextEdited: root.edited(text)
        onEditingFinished: root.finished()
        onAccepted: root.accepted()
        background: Rectangle {
            radius: 24
            color: Theme.cloud
            border.width: root.error ? 4 : (field.activeFocus ? 4 : 2)
            border.color: root.error ? Theme.coral : (field.activeFocus ? Theme.sky : "#D5DEEE")
        }
        Rectangle {
            visible: root.correct
            width: 48; height: 48; radius: 24
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.mint
            Accessible.role: Accessible.Graphic
            Accessible.name: "Looks good"
            Text {
                anchors.centerIn: parent
                text: "✓"
                color: Theme.paper
                font.family: Theme.font
                font.pixelSize: 30
                font.weight: Font.Black
            }
        }
    }
    Text {
        visible: root.errorText !== ""
        width: root.width
        text: root.errorText
        wrapMode: Text.WordWrap
        color: Theme.coral
        font.family: Theme.font
        font.pixelSize: Theme.textSmall
        font.weight: Font.DemiBold
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
