import QtQuick
import Zozurud 1.0
import "../components"

// The dialling-code bottom sheet: slides up from the bottom edge; the
// backdrop closes it (tagged so that the device back key does too).
Item {
    id: root
    objectName: "countrySheet"
    property var bridge: Signin.screen
    property var sheet: bridge.view.countryCodeTemplate
    property var rows: Signin.countries.view.rows
    // How far the panel sits below its open place (the view's panelY, 0 when open).
    property real drop: -sheet.panelY
    visible: sheet.visible

    Accessible.role: Accessible.Dialog
    Accessible.name: "Choose your country code"
    // Tab stays in the dialog while it is open.
    FocusTrap {}

    ZButton {
        id: backdrop
        objectName: "countrySheetBackdrop"
        anchors.fill: parent
        zrTag: root.visible ? "TouchBlocker" : ""
        text: ""
        Accessible.name: "Close the country list"
        activeFocusOnTab: false
        background: Rectangle { color: Theme.scrim; opacity: 1 - root.drop / Math.max(1, panel.height) }
        onClicked: root.bridge.call("OpenCountryCodeBottomSheet", [false])
    }
    Rectangle {
        id: panel
        objectName: "countrySheetPanel"
        width: parent.width
        height: parent.height * 0.7
        y: parent.height - height + root.drop
        radius: Theme.radius
        color: Theme.paper
        onHeightChanged: root.bridge.call("SetCountrySheetPanelHeight", [height])
        MouseArea { anchors.fill: parent }  // presses stay on the sheet

        Rectangle {
            width: 96; height: 10; radius: 5
            color: Theme.inkFaint
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 18
        }
        Text {
            id: title
            anchors { left: parent.left; top: parent.top; leftMargin: 48; topMargin: 48 }
            text: "Choose your country"
            color: Theme.ink
            font.family: Theme.font
            font.pixelSize: Theme.textTitle
            font.weight: Font.Black
        }
        ListView {
            id: list
            objectName: "countryList"
            anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom; topMargin: 24 }
            clip: true
            model: root.rows
            keyNavigationEnabled: true
            activeFocusOnTab: true
            delegate: ZButton {
                width: list.width - 64
                x: 32
                height: 88
                clickSound: true
                Accessible.name: modelData.name + " " + modelData.dialCode
                fill: ListView.isCurrentItem && list.activeFocus ? Theme.cloud : Theme.paper
                background: Rectangle {
                    color: parent.fill
                    radius: 20
                    border.width: parent.activeFocus ? 4 : 0
                    border.color: Theme.focusRing
                }
                contentItem: Item {
                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: code.left
                        elide: Text.ElideRight
                        text: modelData.name
                        color: Theme.ink
                        font.family: Theme.font
                        font.pixelSize: Theme.textBody
                    }
                    Text {
                        id: code
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.dialCode
                        color: Theme.ocean
                        font.family: Theme.font
                        font.pixelSize: Theme.textBody
                        font.weight: Font.Bold
                    }
                }
                Keys.onReturnPressed: clicked()
                onClicked: root.bridge.call("ChooseCountry", [index])
            }
        }
    }
    NumberAnimation {
        id: slide
        target: root
        property: "drop"
        easing.type: Easing.OutQuad
    }
    Connections {
        target: root.bridge
        function onViewChanged() {
            const to = -root.sheet.panelY
            if (slide.running && slide.to === to) return
            if (!slide.running && root.drop === to) return
            slide.stop()
            slide.from = root.drop
            slide.to = to
            slide.duration = root.sheet.panelSeconds * 1000
            slide.start()
        }
    }
    onVisibleChanged: if (visible) list.forceActiveFocus()
}
