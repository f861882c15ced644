import QtQuick
import Zozurud 1.0
import "../components"

// The avatar picker: eight faces; choosing one changes the avatar at once.
Item {
    id: root
    objectName: "avatarPicker"
    property var a: Profile.view ? Profile.view.avatarSelectScreen : null
    visible: a ? a.visible : false
    // Tab stays in the dialog while it is open.
    FocusTrap {}
    property real down: 1

    Rectangle { anchors.fill: parent; color: Theme.scrim; opacity: 1 - root.down }
    MouseArea {
        objectName: "avatarBackdrop"
        property string zrTag: root.visible ? "TouchBlocker" : ""
        function activate() { Profile.call("CloseAvatarPopup") }
        anchors.fill: parent
        onClicked: activate()
    }
    Rectangle {
        id: card
        width: parent.width
        height: col.implicitHeight + 112
        y: parent.height - height + root.down * (height + 40)
        radius: 48
        color: Theme.paper
        Accessible.role: Accessible.Dialog
        Accessible.name: "Choose your avatar"
        MouseArea { anchors.fill: parent }
        Column {
            id: col
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 48 }
            spacing: 28
            HomeText { text: "Choose your avatar"; color: Theme.ocean; font.pixelSize: Theme.textTitle; font.weight: Font.Black }
            Grid {
                id: grid
                columns: 4
                spacing: 20
                Repeater {
                    model: 8
                    delegate: ZButton {
                        required property int index
                        readonly property bool current: Profile.view ? Profile.view.avatarPicture === index : false
                        objectName: "avatar_pro-" + (index + 1)
                        width: (col.width - 3 * grid.spacing) / 4
                        height: width
                        text: ""
                        Accessible.name: "Avatar " + (index + 1) + (current ? ", chosen" : "")
                        background: Rectangle { radius: width / 2; color: Theme.cloud; border.width: parent.activeFocus ? 6 : (parent.current ? 6 : 0); border.color: parent.activeFocus ? Theme.focusRing : Theme.coral }
                        contentItem: Image { source: "qrc:/assets/images/avatar-pro-" + (index + 1) + ".svg"; sourceSize: Qt.size(128, 128); fillMode: Image.PreserveAspectFit }
                        onClicked: Profile.call("SetAvatar", [index + 1])
                    }
                }
            }
            ZButton {
                objectName: "avatarClose"
                width: col.width
                text: "Close"
                isBackButton: true
                fill: Theme.cloud
                labelColor: Theme.ocean
                onClicked: Profile.call("CloseAvatarPopup")
            }
        }
    }
    NumberAnimation { id: slide; target: root; property: "down"; easing.type: Easing.OutQuad }
    property bool raised: a ? a.raised : false
    onRaisedChanged: {
        slide.stop()
        slide.from = down
        slide.to = raised ? 0 : 1
        slide.duration = (a ? a.slideSeconds : 0.3) * 1000
        slide.start()
    }
}
