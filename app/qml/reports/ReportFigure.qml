import QtQuick
import Zozurud 1.0
import "../components"

// One figure of a report: its title and value, and the information button
// that opens the report's formula pop-up with `info`.
Item {
    id: fig
    property var bridge  // the report's bridge
    property string title
    property string value
    property int info
    property color accent
    width: 300; height: 150
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ": " + value

    Rectangle {
        anchors.fill: parent
        radius: 24
        color: Theme.cloud
        Rectangle { width: 12; height: parent.height - 40; radius: 6; color: fig.accent; anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter } }
    }
    Column {
        anchors { left: parent.left; leftMargin: 44; verticalCenter: parent.verticalCenter }
        spacing: 4
        FigureText { text: fig.title; color: Theme.inkSoft; font.pixelSize: Theme.textSmall }
        FigureText { objectName: fig.objectName + "Value"; text: fig.value !== "" ? fig.value : "–"; color: Theme.ink; font.pixelSize: 52; font.weight: Font.Black }
    }
    ZButton {
        objectName: fig.objectName + "Info"
        text: ""
        iconSource: "qrc:/assets/images/report-info.svg"
        Accessible.name: "How is " + fig.title.toLowerCase() + " calculated?"
        fill: "transparent"
        implicitWidth: 72; implicitHeight: 72
        anchors { right: parent.right; top: parent.top; margins: 6 }
        onClicked: fig.bridge.call("OpenFormulaPopUp", [fig.info])
    }

    component FigureText: Text {
        font.family: Theme.font
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
