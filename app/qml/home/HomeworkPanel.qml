import QtQuick
import Zozurud 1.0
import "../components"

// The homework panel: the chapters and islands teachers have set, or a word
// that there is none.
Item {
    id: panel
    readonly property var view: Homework.view
    // The screen is made asynchronously: delegates made then could still be
    // incubating when an answer replaces their model (which the QML engine
    // does not survive), so the list is only filled once the panel is complete.
    property bool ready: false
    Component.onCompleted: Qt.callLater(() => { panel.ready = true })
    Accessible.role: Accessible.Pane
    Accessible.name: "Homework"

    Item {
        id: header
        width: parent.width
        height: 150
        ZButton {
            id: back
            objectName: "homeworkBack"
            text: "Back"
            Accessible.name: "Back to home"
            isBackButton: true
            zrTag: panel.visible ? "BackButton" : ""
            fill: Theme.oceanDeep
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 32 }
            onClicked: Homework.call("BackFromHomeworkScreen")
        }
        Column {
            anchors { left: back.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 24; rightMargin: 32 }
            HomeText { text: "Homework"; color: Theme.paper; font.pixelSize: Theme.textTitle; font.weight: Font.Black }
            HomeText { width: parent.width; text: "Set by your teachers"; color: Theme.skyLight; font.pixelSize: Theme.textSmall }
        }
    }

    ListView {
        id: list
        KeepFocusInView { flickable: list }
        objectName: "homeworkList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; leftMargin: 32; rightMargin: 32 }
        spacing: 24
        clip: true
        keyNavigationEnabled: true
        // Only while on show: a screen on its way out must not rebuild its list
        // when a late answer arrives; and only once complete (see `ready`).
        model: panel.ready && panel.visible && panel.view ? panel.view.elements : []
        footer: Item { width: 1; height: 40 }
        delegate: HomeworkCard {
            required property var modelData
            required property int index
            objectName: "homeworkCard" + index
            item: modelData
            width: list.width
            picture: { modelData.element.picture.version; return Homework.call("Picture", [index]) }
            onOpened: Homework.call("Click", [index])
        }
    }

    Rectangle {
        objectName: "homeworkMessage"
        visible: panel.view ? panel.view.emptyMessageVisible || panel.view.failedVisible : false
        anchors { horizontalCenter: parent.horizontalCenter; top: header.bottom; topMargin: 120 }
        width: parent.width - 96
        height: col.implicitHeight + 80
        radius: Theme.radius
        color: Theme.paper
        Column {
            id: col
            anchors.centerIn: parent
            width: parent.width - 80
            spacing: 24
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: panel.view && panel.view.failedVisible ? "qrc:/assets/images/leaderboard-sad-cloud.svg" : "qrc:/assets/images/homework-empty.svg"
                width: 280; height: 220
                sourceSize: Qt.size(280, 220)
                fillMode: Image.PreserveAspectFit
                Accessible.ignored: true
            }
            HomeText {
                objectName: "homeworkMessageText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: !panel.view ? "" : panel.view.failedVisible ? panel.view.failedText : panel.view.emptyMessage
                color: Theme.ink
            }
        }
    }
}
