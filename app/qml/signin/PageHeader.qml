import QtQuick
import Zozurud 1.0
import "../components"

// A page's title row with its round back button (tagged for the device back key).
Item {
    id: root
    property alias title: heading.text
    property bool showBack: true
    property string backName: "Back"
    signal back()
    height: 120

    ZButton {
        id: backButton
        objectName: root.objectName + "Back"
        visible: root.showBack
        zrTag: visible ? "BackButton" : ""
        isBackButton: true
        text: ""
        Accessible.name: root.backName
        iconSource: "qrc:/assets/images/icon-back.svg"
        implicitWidth: 96
        fill: "#33FFFFFF"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        onClicked: root.back()
    }
    Text {
        id: heading
        anchors.left: root.showBack ? backButton.right : parent.left
        anchors.leftMargin: root.showBack ? 24 : 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.paper
        font.family: Theme.font
        font.pixelSize: Theme.textTitle
        font.weight: Font.Black
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
