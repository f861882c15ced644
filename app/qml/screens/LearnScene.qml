import QtQuick
import Zozurud 1.0
import "../components"

// The concept slides of an island: the concept page with its video, the
// position dots, previous / replay / next, the bookmark toggle, and on the
// last slide the play button that starts the questions.
Item {
    id: root
    objectName: "learnScene"
    readonly property var bridge: Learn.screen
    readonly property var v: bridge.view

    Accessible.role: Accessible.Pane
    Accessible.name: "Concept slides of " + (v.islandName || "")

    Backdrop { anchors.fill: parent }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        height: 120

        ZButton {
            id: close
            objectName: "learnClose"
            zrTag: "BackButton"
            isBackButton: true
            text: ""
            Accessible.name: "Close the slides"
            iconSource: "qrc:/assets/images/icon-close.svg"
            implicitWidth: 96
            fill: "#33FFFFFF"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            onClicked: root.bridge.call("BackButtonClicked")
        }
        Column {
            anchors { left: close.right; leftMargin: 20; right: bookmark.left; rightMargin: 20; verticalCenter: parent.verticalCenter }
            Text {
                width: parent.width
                text: root.v.islandName || ""
                color: Theme.paper
                font.family: Theme.font
                font.pixelSize: 34
                font.weight: Font.Black
                lineHeight: 0.9
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "learnSlideCount"
                visible: root.v.slideCount > 0
                text: "Slide " + (root.v.currentSlide + 1) + " of " + root.v.slideCount
                color: Theme.skyLight
                font.family: Theme.font
                font.pixelSize: Theme.textSmall
                font.weight: Font.Bold
            }
        }
        ZToggle {
            id: bookmark
            objectName: "learnBookmark"
            text: ""
            enabled: root.v.bookmarkEnabled
            Accessible.name: "Bookmark this concept"
            checked: root.v.bookmarked
            iconSource: root.v.bookmarked ? "qrc:/assets/images/island-bookmark-on.svg"
                                : "qrc:/assets/images/island-bookmark.svg"
            implicitWidth: 96
            fill: "#33FFFFFF"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            // The controller holds the state: a press asks for the other one.
            onClicked: root.bridge.call("BookmarkToggled", [!root.v.bookmarked])
        }
    }

    Rectangle {
        id: pageFrame
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: 24 }
        height: 860
        radius: Theme.radius
        color: "#4014377A"

        ZWebView {
            id: page
            objectName: "learnPage"
            anchors.fill: parent
            anchors.margins: 8
            accessibleName: "Concept: " + (root.v.conceptName || "")
        }
        Text {
            objectName: "learnMessage"
            visible: (root.v.message || "") !== ""
            anchors.centerIn: parent
            width: parent.width - 80
            horizontalAlignment: Text.AlignHCenter
            text: root.v.message || ""
            color: Theme.paper
            font.family: Theme.font
            font.pixelSize: Theme.textBody
            wrapMode: Text.WordWrap
        }
    }

    Row {
        id: dots
        objectName: "learnDots"
        anchors { horizontalCenter: parent.horizontalCenter; top: pageFrame.bottom; topMargin: 24 }
        height: 60
        spacing: 22
        Accessible.role: Accessible.StaticText
        Accessible.name: root.v.slideCount > 0 ? "Slide " + (root.v.currentSlide + 1) + " of " + root.v.slideCount : ""
        Repeater {
            model: root.v.slideDots
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: modelData.width; height: modelData.height
                radius: width / 2
                color: modelData.color
                Behavior on width { NumberAnimation { duration: 150 } }
                Behavior on height { NumberAnimation { duration: 150 } }
                Rectangle {
                    visible: modelData.current
                    anchors.centerIn: parent
                    width: parent.width * 0.4; height: width; radius: width / 2
                    color: Theme.paper
                }
            }
        }
    }

    Item {
        id: controls
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 32 }
        height: 110

        ZButton {
            objectName: "learnPrevious"
            visible: root.v.backwardVisible
            text: ""
            Accessible.name: "Previous slide"
            iconSource: "qrc:/assets/images/icon-back.svg"
            implicitWidth: 104; implicitHeight: 104
            fill: "#33FFFFFF"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            onClicked: root.bridge.call("ForwardBackwardBtnClick", [0])
        }
        ZButton {
            objectName: "learnReplay"
            visible: root.v.slideCount > 0
            text: ""
            Accessible.name: "Replay this slide"
            iconSource: "qrc:/assets/images/island-replay.svg"
            implicitWidth: 104; implicitHeight: 104
            fill: "#33FFFFFF"
            anchors { horizontalCenter: parent.horizontalCenter; horizontalCenterOffset: root.v.playVisible ? -150 : 0; verticalCenter: parent.verticalCenter }
            onClicked: root.bridge.call("ReplayForLearnScreen")
        }
        ZButton {
            objectName: "learnNext"
            visible: root.v.forwardVisible
            text: ""
            Accessible.name: "Next slide"
            iconSource: "qrc:/assets/images/island-next.svg"
            implicitWidth: 104; implicitHeight: 104
            fill: "#33FFFFFF"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            onClicked: root.bridge.call("ForwardBackwardBtnClick", [1])
        }
        ZButton {
            objectName: "learnPlay"
            visible: root.v.playVisible
            text: "Play"
            Accessible.name: "Play the questions"
            iconSource: "qrc:/assets/images/home-play.svg"
            fill: Theme.sun
            labelColor: Theme.ink
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            onClicked: root.bridge.call("PlayGameButtonClicked")
        }
    }

    // The arrow keys move between the slides as the buttons do.
    Keys.onLeftPressed: bridge.call("ForwardBackwardBtnClick", [0])
    Keys.onRightPressed: bridge.call("ForwardBackwardBtnClick", [1])

    Component.onCompleted: {
        bridge.call("AttachView", [page.adapter])
        bridge.call("Open")
        forceActiveFocus()
    }
}
