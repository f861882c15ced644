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
    property url iconSource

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
    implicitWidth: Math.max(implicitHeight, look.labelWidth + look.iconWidth + 72)
    font.family: Theme.font
    font.pixelSize: 32
    font.weight: Font.Bold

    onClicked: if (clickSound) Shell.clickSound(isBackButton)
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()

    background: ZButtonBackground { button: control }
    contentItem: ZButtonContent {
        id: look
        button: control
        iconSource: control.iconSource
    }
}
