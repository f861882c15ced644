import QtQuick
import Zozurud 1.0
import "../components"

// The navigation bar over the four main tabs. `selected`: 0 learn, 1 quiz,
// 2 dashboard, 3 profile; a press sends the bar's own index.
Rectangle {
    id: bar
    property int selected: 0
    signal pressed(int barIndex)

    height: 132
    color: Theme.paper
    Accessible.role: Accessible.ToolBar
    Accessible.name: "Navigation bar"

    Rectangle { width: parent.width; height: 2; color: Theme.cloud }

    Row {
        anchors.fill: parent
        anchors.margins: 12
        Repeater {
            // tab: the selected-tab number; bar: the bar's index.
            model: [
                { tab: 0, bar: 0, label: "Learn", icon: "home-tab-learn.svg", name: "navLearn" },
                { tab: 1, bar: 5, label: "Quiz", icon: "home-tab-quiz.svg", name: "navQuiz" },
                { tab: 2, bar: 3, label: "Progress", icon: "home-tab-dashboard.svg", name: "navDashboard" },
                { tab: 3, bar: 1, label: "Me", icon: "home-tab-profile.svg", name: "navProfile" }
            ]
            delegate: ZButton {
                required property var modelData
                objectName: modelData.name
                readonly property bool on: bar.selected === modelData.tab
                width: (bar.width - 24) / 4
                height: bar.height - 24
                text: modelData.label
                Accessible.name: modelData.label + (on ? ", selected" : "")
                fill: on ? Theme.cloud : Theme.paper
                labelColor: on ? Theme.ocean : Theme.inkSoft
                font.pixelSize: Theme.textSmall
                background: Rectangle {
                    radius: 28
                    color: parent.fill
                    border.width: parent.activeFocus ? 6 : 0
                    border.color: Theme.focusRing
                }
                contentItem: Column {
                    spacing: 4
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: "qrc:/assets/images/" + modelData.icon
                        width: 52; height: 52
                        sourceSize: Qt.size(52, 52)
                        opacity: on ? 1 : 0.6
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        color: on ? Theme.ocean : Theme.inkSoft
                        font.family: Theme.font
                        font.pixelSize: Theme.textSmall
                        font.weight: on ? Font.Bold : Font.Normal
                    }
                }
                onClicked: bar.pressed(modelData.bar)
            }
        }
    }
}
