import QtQuick
import Zozurud 1.0
import "../../components"

// A concept's slide again: over the round (done returns to the solution) or
// from a list of mistakes (retest the concept, or back to the list).
Item {
    id: root
    objectName: "relearnScreen"
    readonly property var bridge: Game.relearn
    readonly property var v: bridge.view

    Accessible.role: Accessible.Pane
    Accessible.name: "Relearn " + (v.conceptName || "")

    Backdrop { anchors.fill: parent }
    MouseArea { anchors.fill: parent }  // nothing of the round is pressed through

    ZButton {
        objectName: "relearnBackButton"
        visible: root.v.relearnBackButton === true
        text: ""
        iconSource: "qrc:/assets/images/icon-back.svg"
        Accessible.name: "Back to the mistakes"
        isBackButton: true
        zrTag: visible ? "BackButton" : ""
        fill: Theme.oceanDeep
        implicitWidth: 96
        anchors { left: parent.left; top: parent.top; margins: 28 }
        onClicked: root.bridge.call("BackButtonForListMode")
    }
    ZButton {
        objectName: "relearnBackArrowButton"
        visible: root.v.relearnBackArrowButton === true
        text: ""
        iconSource: "qrc:/assets/images/icon-back.svg"
        Accessible.name: "Back to the question"
        isBackButton: true
        zrTag: visible ? "BackButton" : ""
        fill: Theme.oceanDeep
        implicitWidth: 96
        anchors { left: parent.left; top: parent.top; margins: 28 }
        onClicked: root.bridge.call("BackButtonForRelearnGameScreen")
    }
    Text {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 48; leftMargin: 140; rightMargin: 140 }
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: root.v.conceptName || "Relearn"
        color: Theme.paper
        font.family: Theme.font
        font.pixelSize: 36
        font.weight: Font.Black
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 150; margins: 24 }
        height: 900
        radius: Theme.radius
        color: "#4014377A"
        ZWebView {
            id: page
            objectName: "relearnPage"
            visible: root.v.notice === ""
            anchors.fill: parent
            anchors.margins: 8
            accessibleName: "Concept: " + (root.v.conceptName || "")
        }
        Text {
            objectName: "relearnNotice"
            visible: root.v.notice !== ""
            anchors.centerIn: parent
            width: parent.width - 80
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.v.notice || ""
            color: Theme.paper
            font.family: Theme.font
            font.pixelSize: Theme.textBody
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    ZButton {
        objectName: "doneButtonForRelearnScreen"
        visible: root.v.doneButtonForRelearnScreen === true
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 60 }
        text: "DONE"
        Accessible.name: "Done: back to the question"
        fill: Theme.coral
        implicitWidth: 320
        onClicked: root.bridge.call("BackButtonForRelearnGameScreen")
    }
    ZButton {
        objectName: "retestButtonForRelearnScreen"
        visible: root.v.retestButtonForRelearnScreen === true
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 60 }
        text: "RETEST"
        Accessible.name: "Retest this concept"
        fill: Theme.coral
        implicitWidth: 320
        onClicked: root.bridge.call("OpenRetestScreen")
    }

    Component.onCompleted: {
        bridge.call("AttachView", [page.adapter])
        bridge.call("ReplayBtnClickForLearnScreen")
    }
    Component.onDestruction: bridge.call("AttachView", [])
}
