import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0

// The application's button: a rounded pill that plays the click sound (the
// back sound for a back button), shows a focus ring, and can be pressed with
// Space, Enter or Return. `zrTag` tags it for the device back key.
C.Button {
    id: control

    property string zrTag: ""
    property bool isBackButton: false
    property bool clickSound: true
    property color fill: Theme.coral
    property color fillPressed: Qt.darker(fill, 1.15)
    // The label follows the button: normal and disabled colours; pressed and
    // highlighted keep the colour they have.
    property color labelColor: Theme.paper
    property color disabledLabelColor: Theme.inkFaint
    property alias iconSource: icon.source

    // Pressed from code (the device back key) as by the student.
    function activate() {
        if (enabled && visible) clicked()
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
    // Qt 6.4 tells the accessibility interface every item is enabled; a
    // screen reader reads this out instead.
    Accessible.description: enabled ? "" : "Unavailable"
    Accessible.onPressAction: activate()
    // A button read out as a check box or a choice is operated by Toggle;
    // without this Qt would flip `checked` alone and tell nobody.
    Accessible.onToggleAction: activate()
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true

    implicitHeight: 96
    implicitWidth: Math.max(implicitHeight, label.implicitWidth + (icon.visible ? icon.width + 16 : 0) + 72)
    font.family: Theme.font
    font.pixelSize: 32
    font.weight: Font.Bold

    onClicked: if (clickSound) Shell.clickSound(isBackButton)
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()

    background: Rectangle {
        radius: height / 2
        color: control.down ? control.fillPressed : control.fill
        opacity: control.enabled ? 1 : 0.55
        border.width: control.activeFocus ? 6 : 0
        border.color: Theme.focusRing
        scale: control.down ? 0.96 : 1
        Behavior on scale { NumberAnimation { duration: 80 } }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 16
            Image {
                id: icon
                visible: source.toString() !== ""
                // Dimmed as the label is, so an icon-only button shows it is off.
                opacity: control.enabled ? 1 : 0.45
                width: 48; height: 48
                sourceSize: Qt.size(48, 48)
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                visible: text !== ""
                text: control.text
                font: control.font
                color: control.enabled ? control.labelColor : control.disabledLabelColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
