import QtQuick

// Swallows every press while shown (the input blocker, and the screen
// change in progress).
MouseArea {
    objectName: "inputBlocker"
    hoverEnabled: true
    preventStealing: true
    acceptedButtons: Qt.AllButtons
    onWheel: function(wheel) { wheel.accepted = true }
}
