import QtQuick
import Zozurud 1.0
import "../components"

// A subject's page: the chapters being played, then every chapter's card.
Item {
    id: page
    property var view: Home.screen.view.subjectPage
    Accessible.role: Accessible.Pane
    Accessible.name: view ? view.title : ""

    Item {
        id: header
        width: parent.width
        height: 150
        ZButton {
            id: back
            objectName: "subjectBack"
            text: "Back"
            Accessible.name: "Back to home"
            isBackButton: true
            zrTag: page.visible ? "BackButton" : ""
            fill: Theme.oceanDeep
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 32 }
            onClicked: Home.screen.call("BackBtnClickOnChapterScreen")
        }
        Column {
            anchors { left: back.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 24; rightMargin: 32 }
            HomeText { objectName: "subjectTitle"; width: parent.width; text: page.view ? page.view.title : ""; color: Theme.paper; font.pixelSize: Theme.textTitle; font.weight: Font.Black; elide: Text.ElideRight; maximumLineCount: 1 }
            HomeText { width: parent.width; text: page.view ? page.view.subtitle : ""; color: Theme.skyLight; font.pixelSize: Theme.textSmall }
        }
    }

    ListView {
        id: chapters
        KeepFocusInView { flickable: chapters }
        objectName: "chapterList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; leftMargin: 32; rightMargin: 32 }
        spacing: 24
        clip: true
        keyNavigationEnabled: true
        model: page.view ? page.view.chapters : []
        property int lastFade: 0
        property int lastScroll: 0
        Connections {
            target: Home.screen
            function onViewChanged() {
                const v = page.view
                if (!v) return
                if (v.chapterListFade.serial !== chapters.lastFade) {
                    chapters.lastFade = v.chapterListFade.serial
                    fade.from = v.chapterListFade.from; fade.to = v.chapterListFade.to
                    fade.duration = v.chapterListFade.seconds * 1000
                    fade.restart()
                }
                if (v.chapterListScroll.serial !== chapters.lastScroll) {
                    chapters.lastScroll = v.chapterListScroll.serial
                    if (v.chapterListScroll.position >= 1) chapters.positionViewAtBeginning()
                    else chapters.positionViewAtEnd()
                }
            }
        }
        NumberAnimation { id: fade; target: chapters; property: "opacity" }

        header: Column {
            width: chapters.width
            spacing: 16
            bottomPadding: 24
            visible: page.view ? page.view.continueVisible : false
            height: visible ? implicitHeight : 0
            HomeText { text: "Carry on"; color: Theme.paper; font.pixelSize: 34; font.weight: Font.Bold }
            Repeater {
                model: page.view ? page.view.continueList : []
                delegate: ZButton {
                    required property var modelData
                    required property int index
                    objectName: "subjectContinue" + index
                    width: chapters.width
                    height: 110
                    text: modelData.chapterName
                    fill: Theme.paper
                    onClicked: Home.screen.call("SubjectContinuePlay", [index])
                    background: Rectangle { radius: 28; color: Theme.paper; border.width: parent.activeFocus ? 6 : 0; border.color: Theme.focusRing }
                    contentItem: Item {
                        Image { id: playIcon; source: "qrc:/assets/images/home-play.svg"; width: 64; height: 64; sourceSize: Qt.size(64, 64); anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 12 } }
                        Column {
                            anchors { left: playIcon.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 20; rightMargin: 20 }
                            spacing: 6
                            HomeText { width: parent.width; text: modelData.chapterName; font.weight: Font.Bold; elide: Text.ElideRight; maximumLineCount: 1 }
                            Row {
                                width: parent.width; spacing: 12
                                ProgressBar { width: parent.width * 0.55; anchors.verticalCenter: parent.verticalCenter; fill: modelData.progressFill }
                                HomeText { textFormat: Text.StyledText; text: modelData.progressText; font.pixelSize: 22; color: Theme.inkSoft }
                            }
                        }
                    }
                }
            }
            HomeText { text: "All chapters"; color: Theme.paper; font.pixelSize: 34; font.weight: Font.Bold; topPadding: 8 }
        }
        footer: Item { width: 1; height: 40 }

        delegate: ChapterCard {
            required property var modelData
            required property int index
            item: modelData
            width: chapters.width
            picture: { modelData.picture.version; return Home.screen.call("ChapterPicture", [index]) }
            onOpened: Home.screen.call("LoadParticularChapter", [index])
        }
    }
}
