import QtQuick

// The icon and label of a `ZButton`, `ZToggle` or `ZChoice`.
Item {
    id: content
    required property var button
    property alias iconSource: icon.source
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    // What the button adds to its label's width.
    readonly property real iconWidth: icon.visible ? icon.width + 16 : 0
    readonly property real labelWidth: label.implicitWidth
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 16
        Image {
            id: icon
            visible: source.toString() !== ""
            // Dimmed as the label is, so an icon-only button shows it is off.
            opacity: content.button.enabled ? 1 : 0.45
            width: 48; height: 48
            sourceSize: Qt.size(48, 48)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: label
            visible: text !== ""
            text: content.button.text
            font: content.button.font
            color: content.button.enabled ? content.button.labelColor : content.button.disabledLabelColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
