import QtQuick
import Zozurud 1.0
import "../components"
import "../reports"

// The Revise island: the concepts with mistakes over all the chapter's
// islands (green with a tick once corrected), how many concepts are learnt,
// the status and the button on to the treasure.
Item {
    id: root
    objectName: "reviseScreen"
    readonly property var bridge: Revise.screen
    readonly property var v: bridge.view
    readonly property int count: v.concepts ? v.concepts.length : 0

    Accessible.role: Accessible.Pane
    Accessible.name: "Revise island"

    Backdrop { anchors.fill: parent }

    ZButton {
        id: back
        objectName: "reviseBack"
        text: ""
        iconSource: "qrc:/assets/images/icon-back.svg"
        Accessible.name: "Back to the island map"
        isBackButton: true
        enabled: root.v.backButtonInteractable
        zrTag: enabled ? "BackButton" : ""
        fill: Theme.oceanDeep
        implicitWidth: 96
        anchors { left: parent.left; top: parent.top; margins: 28 }
        onClicked: root.bridge.call("BackButtonClick")
    }

    Column {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 40; leftMargin: 140; rightMargin: 140 }
        spacing: 8
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/assets/images/island-revise.svg"
            width: 300; height: 220
            sourceSize: Qt.size(600, 440)
            Accessible.ignored: true
        }
        ReviseText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Revise island"
            color: Theme.paper
            font.pixelSize: Theme.textTitle
            font.weight: Font.Black
        }
    }

    Rectangle {
        id: learnt
        anchors { horizontalCenter: parent.horizontalCenter; top: header.bottom; topMargin: 28 }
        width: 440; height: 150
        radius: Theme.radius
        color: Theme.paper
        Column {
            anchors.centerIn: parent
            spacing: 2
            ReviseText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Concepts learnt"
                color: Theme.inkSoft
                font.pixelSize: Theme.textSmall
            }
            ReviseText {
                objectName: "conceptsSuccessfullyLearntValue"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.v.conceptsSuccessfullyLearntValue || ""
                color: Theme.ink
                font.pixelSize: 64
                font.weight: Font.Black
            }
        }
    }

    // ---- the concepts ----------------------------------------------------------------
    Item {
        id: listArea
        anchors { left: parent.left; right: parent.right; top: learnt.bottom; topMargin: 48; leftMargin: 24; rightMargin: 24 }
        height: 140
        visible: root.count > 0

        ZButton {
            id: prev
            objectName: "revisePrev"
            visible: root.count > 3
            enabled: list.contentX > 1
            text: ""
            iconSource: "qrc:/assets/images/revise-arrow.svg"
            Accessible.name: "Previous concepts"
            fill: "transparent"
            implicitWidth: 80; implicitHeight: 80
            rotation: 180
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            onClicked: root.bridge.call("ReviseScrollPrevOrNext", [true])
        }
        ZButton {
            id: next
            objectName: "reviseNext"
            visible: root.count > 3
            enabled: list.contentX < list.contentWidth - list.width - 1
            text: ""
            iconSource: "qrc:/assets/images/revise-arrow.svg"
            Accessible.name: "Next concepts"
            fill: "transparent"
            implicitWidth: 80; implicitHeight: 80
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            onClicked: root.bridge.call("ReviseScrollPrevOrNext", [false])
        }

        ListView {
            id: list
            objectName: "reviseConcepts"
            readonly property int cell: 210
            readonly property real range: Math.max(0, contentWidth - width)
            orientation: ListView.Horizontal
            spacing: 12
            clip: true
            height: parent.height
            // Up to three fit: centred; more: from the left edge, between the arrows.
            width: root.v.anchoredLeft ? parent.width - 2 * 88
                                       : Math.min(parent.width, root.count * (cell + spacing) - spacing)
            anchors.horizontalCenter: parent.horizontalCenter
            boundsBehavior: Flickable.StopAtBounds
            model: root.v.concepts
            Accessible.role: Accessible.List
            Accessible.name: "Concepts with mistakes"
            delegate: ZButton {
                objectName: "reviseConcept" + index
                width: list.cell
                implicitHeight: 120
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: modelData.label
                Accessible.name: modelData.label + (modelData.corrected ? ", corrected" : ", not yet corrected")
                iconSource: modelData.mark === "tick" ? "qrc:/assets/images/report-tick.svg" : "qrc:/assets/images/report-chevron.svg"
                fill: modelData.color === "green" ? Theme.mint : Theme.sun
                labelColor: Theme.ink
                disabledLabelColor: Theme.ink
                font.pixelSize: 26
                enabled: modelData.interactable
                onClicked: root.bridge.call("ConceptButtonClickHandler", [index])
            }
            onContentXChanged: {
                if (!scrollAnimation.running && range > 0)
                    root.bridge.call("ReviseScrollValueChange", [(contentX - originX) / range])
            }
            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentX"
            }
        }
    }

    Connections {
        target: root.bridge
        function onViewChanged() {
            const s = root.v.scroll
            if (!s || s.serial === root.scrollSerial) return
            root.scrollSerial = s.serial
            const to = list.originX + s.position * list.range
            scrollAnimation.stop()
            if (s.seconds > 0) {
                scrollAnimation.from = list.contentX
                scrollAnimation.to = to
                scrollAnimation.duration = s.seconds * 1000
                scrollAnimation.start()
            } else {
                list.contentX = to
            }
        }
    }
    property int scrollSerial: -1

    // ---- the status and the way on -------------------------------------------------------
    Row {
        id: status
        anchors { left: parent.left; right: parent.right; top: listArea.visible ? listArea.bottom : learnt.bottom; topMargin: 48; leftMargin: 56; rightMargin: 56 }
        spacing: 16
        Image {
            objectName: "completeIndicatorImage"
            source: root.v.completeIndicatorImage === "correct" ? "qrc:/assets/images/report-correct.svg" : "qrc:/assets/images/report-warning.svg"
            width: 64; height: 64
            sourceSize: Qt.size(128, 128)
            Accessible.ignored: true
        }
        ReviseText {
            objectName: "treasureReviseDetailText"
            width: parent.width - 80
            text: root.v.treasureReviseDetailText || ""
            color: Theme.paper
            font.pixelSize: 28
        }
    }

    ZButton {
        objectName: "treasureReviseButton"
        text: "TAKE ME TO THE TREASURE"
        Accessible.name: "Take me to the treasure"
        enabled: root.v.treasureReviseButtonInteractable
        // Once everything is revised the back button is off: the key goes on.
        zrTag: !root.v.backButtonInteractable && enabled ? "BackButton" : ""
        fill: Theme.coral
        implicitWidth: 560
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 72 }
        onClicked: root.bridge.call("TreasureButtonClickOnReviseScreen")
    }

    MistakePopup { anchors.fill: parent }

    component ReviseText: Text {
        color: Theme.ink
        font.family: Theme.font
        font.pixelSize: Theme.textBody
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Component.onCompleted: root.bridge.call("Open")
}
