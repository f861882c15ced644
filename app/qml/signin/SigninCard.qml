import QtQuick
import Zozurud 1.0

// The white card a page sits on, with a soft shadow below. While one of its
// fields takes input, the card moves up by the on-screen keyboard's share of
// the screen, so the field stays above the keyboard.
Item {
    id: root
    default property alias content: body.data
    property int padding: 48
    readonly property alias keyboardLift: keyboard.lift
    implicitHeight: body.childrenRect.height + 2 * padding
    transform: Translate { y: -keyboard.lift }

    KeyboardPanelAdjuster {
        id: keyboard
        panel: root
        inputFocused: body.activeFocus
    }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 10
        radius: Theme.radius
        color: Theme.oceanDeep
        opacity: 0.35
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.paper
    }
    // A focus scope, so that it has the active focus while a field in it does.
    FocusScope {
        id: body
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
