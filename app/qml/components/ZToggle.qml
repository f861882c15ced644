import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0

// A `ZButton` that is read out as a check box: Qt 6.4 takes a control's
// role from its type, whatever `Accessible.role` says. The controller keeps
// its state: bind `checked` and act on `clicked`; a press does not flip the
// box by itself (a flip the controller refuses would be read out).
// `ZChoice` is the same for a choice among several.
C.CheckBox {
    id: control

    property string zrTag: ""
    property bool isBackButton: false
    property bool clickSound: true
    property color fill: Theme.coral
    property color fillPressed: Qt.darker(fill, 1.15)
    property color labelColor: Theme.paper
    property color disabledLabelColor: Theme.inkFaint
    property url iconSource

    function activate() {
        if (enabled && visible) clicked()
    }

    // Qt reads a non-checkable one out as a push button; a press keeps the
    // state for the controller to change.
    nextCheckState: function() { return checkState }
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.description: enabled ? "" : "Unavailable"
    Accessible.onPressAction: activate()
    Accessible.onToggleAction: activate()
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    // A button's padding, no box or dot: the fill shows the state.
    padding: 6
    horizontalPadding: padding + 2
    indicator: null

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
