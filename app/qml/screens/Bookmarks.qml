import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0
import "../components"
import "../home"

// The bookmarked concept slides: a tab per subject, the concepts of the
// selected one (open or delete each), and the slide viewer above them.
Item {
    id: root
    objectName: "bookmarksScreen"
    readonly property var view: Bookmarks.view
    readonly property bool viewerOpen: view ? view.viewer.visible : false

    Accessible.role: Accessible.Pane
    Accessible.name: "Bookmarks"

    Backdrop { anchors.fill: parent }

    Item {
        id: header
        width: parent.width
        height: 140
        ZButton {
            id: back
            objectName: "bookmarksBack"
            text: "Back"
            Accessible.name: "Back to home"
            isBackButton: true
            zrTag: root.viewerOpen ? "" : "BackButton"
            fill: Theme.oceanDeep
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 32 }
            onClicked: Bookmarks.call("BackButtonClick")
        }
        Column {
            anchors { left: back.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 24; rightMargin: 32 }
            HomeText { text: "Bookmarks"; color: Theme.paper; font.pixelSize: Theme.textTitle; font.weight: Font.Black }
            HomeText { width: parent.width; text: "Concept slides you kept"; color: Theme.skyLight; font.pixelSize: Theme.textSmall }
        }
    }

    ListView {
        id: tabs
        KeepFocusInView { flickable: tabs }
        objectName: "bookmarkTabs"
        anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 32; rightMargin: 32 }
        height: 84
        orientation: ListView.Horizontal
        spacing: 16
        clip: true
        model: root.view ? root.view.tabs : []
        Accessible.role: Accessible.PageTabList
        Accessible.name: "Subjects"
        // A tab of Qt's own, so that it is read out as a tab.
        delegate: C.TabButton {
            id: tab
            required property var modelData
            required property int index
            objectName: "bookmarkTab" + index
            checkable: true
            checked: modelData.isOn
            height: 76
            width: tabLabel.implicitWidth + 64
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true
            Accessible.name: modelData.title + " bookmarks"
            Accessible.checkable: true
            Accessible.checked: modelData.isOn
            Accessible.onPressAction: choose()
            Keys.onReturnPressed: choose()
            Keys.onEnterPressed: choose()
            function choose() {
                if (modelData.interactable) {
                    Shell.clickSound(false)
                    Bookmarks.call("SelectTab", [index])
                }
            }
            function activate() { choose() }
            // The controller decides; the tab shows what it decided.
            onClicked: { checked = Qt.binding(() => modelData.isOn); choose() }
            background: Rectangle {
                radius: height / 2
                color: tab.modelData.backgroundColor
                border.width: tab.activeFocus ? 6 : 0
                border.color: Theme.focusRing
            }
            contentItem: Text {
                id: tabLabel
                text: tab.modelData.title
                color: tab.modelData.titleColor
                font.family: Theme.font
                font.pixelSize: Theme.textSmall + 4
                font.weight: tab.modelData.isOn ? Font.Black : Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    ListView {
        id: rows
        KeepFocusInView { flickable: rows }
        objectName: "bookmarkRows"
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom; leftMargin: 32; rightMargin: 32; topMargin: 24 }
        spacing: 18
        clip: true
        keyNavigationEnabled: true
        model: root.view ? root.view.conceptList : []
        footer: Item { width: 1; height: 40 }
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            objectName: "bookmarkRow" + index
            width: rows.width
            height: 132
            radius: 28
            color: Theme.paper
            Accessible.role: Accessible.Grouping
            Accessible.name: modelData.numberText + " " + modelData.chapterName + ": " + modelData.conceptName

            ZButton {
                id: open
                objectName: "bookmarkOpen" + row.index
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: del.left; rightMargin: 8 }
                text: row.modelData.conceptName
                Accessible.name: "Open " + row.modelData.conceptName + " of " + row.modelData.chapterName
                background: Rectangle {
                    radius: 28
                    color: open.down ? Theme.cloud : "transparent"
                    border.width: open.activeFocus ? 6 : 0
                    border.color: Theme.focusRing
                }
                contentItem: Item {
                    HomeText {
                        id: number
                        objectName: "bookmarkNumber" + row.index
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        width: 64
                        text: row.modelData.numberText
                        color: Theme.coral
                        font.pixelSize: 34
                        font.weight: Font.Black
                    }
                    Column {
                        anchors { left: number.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 8 }
                        spacing: 4
                        HomeText { width: parent.width; text: row.modelData.chapterName + ":"; font.weight: Font.Bold; font.letterSpacing: -0.75; maximumLineCount: 1; elide: Text.ElideRight }
                        HomeText { width: parent.width; text: row.modelData.conceptName; color: "#8D8D8D"; font.pixelSize: 26; maximumLineCount: 2; elide: Text.ElideRight }
                    }
                }
                onClicked: Bookmarks.call("OpenRow", [row.index])
            }
            ZButton {
                id: del
                objectName: "bookmarkDelete" + row.index
                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                implicitWidth: 84
                height: 84
                text: ""
                iconSource: "qrc:/assets/images/icon-close.svg"
                fill: Theme.cloud
                Accessible.name: "Delete the bookmark " + row.modelData.conceptName
                onClicked: Bookmarks.call("Delete", [row.index])
            }
        }
    }

    Rectangle {
        objectName: "noBookmarks"
        visible: root.view ? root.view.noBookmarksVisible : false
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
                source: "qrc:/assets/images/home-bookmark.svg"
                width: 220; height: 220
                sourceSize: Qt.size(440, 440)
                fillMode: Image.PreserveAspectFit
                Accessible.ignored: true
            }
            HomeText {
                objectName: "noBookmarksText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.view ? root.view.noBookmarksText : ""
            }
        }
    }

    // The slide viewer.
    Rectangle {
        id: viewer
        objectName: "bookmarkViewer"
        anchors.fill: parent
        visible: root.viewerOpen
        color: Theme.oceanDeep
        Accessible.role: Accessible.Pane
        Accessible.name: "Bookmarked concept " + (root.view ? root.view.viewer.title : "")
        MouseArea { anchors.fill: parent }  // the list below is out of reach

        Item {
            id: viewerHeader
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            height: 120
            ZButton {
                id: close
                objectName: "bookmarkViewerClose"
                zrTag: root.viewerOpen ? "BackButton" : ""
                isBackButton: true
                text: ""
                Accessible.name: "Close the slide"
                iconSource: "qrc:/assets/images/icon-close.svg"
                implicitWidth: 96
                fill: "#33FFFFFF"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                onClicked: Bookmarks.call("CloseViewer")
            }
            HomeText {
                anchors { left: close.right; leftMargin: 20; right: replay.left; rightMargin: 20; verticalCenter: parent.verticalCenter }
                text: root.view ? root.view.viewer.title : ""
                color: Theme.paper
                font.pixelSize: 34
                font.weight: Font.Black
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            ZButton {
                id: replay
                objectName: "bookmarkViewerReplay"
                text: "Replay"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                onClicked: Bookmarks.call("Replay")
            }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; top: viewerHeader.bottom; bottom: parent.bottom; margins: 24 }
            radius: Theme.radius
            color: "#22FFFFFF"
            clip: true
            Loader {
                anchors.fill: parent
                anchors.margins: 8
                active: root.viewerOpen
                sourceComponent: ZWebView {
                    objectName: "bookmarkPage"
                    accessibleName: "Concept: " + (root.view ? root.view.viewer.title : "")
                    Component.onCompleted: Bookmarks.call("AttachView", [adapter])
                    Component.onDestruction: Bookmarks.call("AttachView", [null])
                }
            }
        }
    }

    Component.onCompleted: {
        Bookmarks.call("Open")
        forceActiveFocus()
    }
}
