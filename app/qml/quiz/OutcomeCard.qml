import QtQuick
import Zozurud 1.0
import "../home"

// One learning outcome with its thinking-skill chips: four in the first
// row, the rest in a second.
Rectangle {
    id: root
    property var outcome
    implicitHeight: col.implicitHeight + 48
    radius: Theme.radius
    color: Theme.paper
    Accessible.role: Accessible.StaticText
    Accessible.name: outcome.outcomeDescription + ". Skills: " +
                     outcome.row1.concat(outcome.row2).map(c => c.text).join(", ")

    Column {
        id: col
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 16
        QuizText {
            objectName: root.objectName + "Text"
            width: parent.width
            value: root.outcome.outcomeDescription
            weight: Font.Bold
            Accessible.ignored: true
        }
        Repeater {
            model: root.outcome.large ? [root.outcome.row1, root.outcome.row2] : [root.outcome.row1]
            delegate: Flow {
                required property var modelData
                width: col.width
                spacing: 12
                Repeater {
                    model: modelData
                    delegate: Rectangle {
                        required property var modelData
                        height: 48; radius: 24
                        width: chip.implicitWidth + 36
                        color: modelData.color
                        Text {
                            id: chip
                            anchors.centerIn: parent
                            text: modelData.text
                            color: Theme.ink
                            font.family: Theme.font
                            font.pixelSize: Theme.textSmall
                            font.weight: Font.Bold
                        }
                    }
                }
            }
        }
    }
}
