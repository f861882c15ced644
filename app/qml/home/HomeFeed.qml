import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0
import "../components"

// The home feed: greeting and quote of the day, the chapters to carry on
// with, the subjects, and the feature carousel.
Flickable {
    id: feed
    KeepFocusInView { flickable: feed }
    property var view: Home.screen.view.homeFeed
    // Subject colours where the card has none of its own.
    readonly property var subjectColours: ["#FF8A5B", "#4F8DF5", "#2FBF8F", "#A77BF3", "#F5B53F", "#EF6F9A"]

    contentWidth: width
    contentHeight: column.implicitHeight + 48
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.Pane
    Accessible.name: "Home"

    Connections {
        target: Home.screen
        function onViewChanged() {
            const s = feed.view ? feed.view.scroll : null
            if (s && s.serial !== feed.lastScroll) {
                feed.lastScroll = s.serial
                feed.contentY = (1 - s.position) * Math.max(0, feed.contentHeight - feed.height)
            }
        }
    }
    property int lastScroll: 0

    Column {
        id: column
        x: 32
        width: feed.width - 64
        spacing: 28
        topPadding: 32

        // ---- greeting -----------------------------------------------------
        Item {
            width: parent.width
            height: 150
            Image {
                id: sun
                source: "qrc:/assets/images/home-hello.svg"
                width: 150; height: 150
                sourceSize: Qt.size(150, 150)
                anchors.right: parent.right
                Accessible.ignored: true
            }
            Column {
                anchors { left: parent.left; right: sun.left; verticalCenter: parent.verticalCenter }
                spacing: 4
                HomeText {
                    objectName: "homeGreeting"
                    width: parent.width
                    text: feed.view ? feed.view.greeting : ""
                    color: Theme.paper
                    font.pixelSize: Theme.textTitle
                    font.weight: Font.Black
                }
                HomeText {
                    width: parent.width
                    text: "Ready for today's adventure?"
                    color: Theme.skyLight
                    font.pixelSize: Theme.textSmall
                }
            }
        }

        ZButton {
            objectName: "homeSearch"
            width: parent.width
            height: 84
            text: "Search chapters and topics"
            fill: Theme.paper
            labelColor: Theme.inkSoft
            font.pixelSize: Theme.textSmall + 2
            font.weight: Font.Normal
            onClicked: Home.screen.call("OnBottomBarClick", [4])
        }

        // ---- quote of the day ----------------------------------------------------
        Rectangle {
            width: parent.width
            height: quoteCol.implicitHeight + 48
            radius: Theme.radius
            color: Theme.paper
            Accessible.role: Accessible.StaticText
            Accessible.name: "Quote of the day: " + quote.text + " " + author.text
            Column {
                id: quoteCol
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 28 }
                spacing: 8
                HomeText { text: "Quote of the day"; color: Theme.coral; font.pixelSize: Theme.textSmall; font.weight: Font.Bold }
                HomeText { id: quote; objectName: "homeQuote"; width: parent.width; text: feed.view ? "\u201C" + feed.view.quote + "\u201D" : ""; font.italic: true }
                HomeText { id: author; width: parent.width; horizontalAlignment: Text.AlignRight; text: feed.view ? feed.view.quoteAuthor : ""; color: Theme.inkSoft; font.pixelSize: Theme.textSmall }
            }
        }

        // ---- continue playing -----------------------------------------------------------
        HomeText {
            visible: continueList.visible
            text: "Continue playing"
            color: Theme.paper
            font.pixelSize: Theme.textTitle - 8
            font.weight: Font.Bold
        }
        ListView {
            id: continueList
            KeepFocusInView { flickable: continueList }
            objectName: "homeContinueList"
            visible: feed.view ? feed.view.continueSectionVisible : false
            width: parent.width
            height: 300
            orientation: ListView.Horizontal
            spacing: 20
            clip: true
            model: feed.view ? feed.view.continueList : []
            keyNavigationEnabled: true
            delegate: ContinueCard {
                required property var modelData
                required property int index
                item: modelData
                width: 520
                height: continueList.height
                picture: { modelData.picture.version; return Home.screen.call("ContinuePicture", [index]) }
                onOpened: Home.screen.call("HomeContinueClick", [index])
            }
        }

        // ---- subjects ------------------------------------------------------------------
        HomeText {
            text: "Your subjects"
            color: Theme.paper
            font.pixelSize: Theme.textTitle - 8
            font.weight: Font.Bold
        }
        // A syllabus without subjects says so and offers the school's others.
        Rectangle {
            id: emptyFeed
            objectName: "homeEmptyFeed"
            readonly property var e: feed.view ? feed.view.emptyFeed : null
            visible: e ? e.visible : false
            width: parent.width
            height: visible ? emptyColumn.implicitHeight + 64 : 0
            radius: Theme.radius
            color: Theme.paper
            Accessible.role: Accessible.Grouping
            Accessible.name: e ? e.message : ""
            Column {
                id: emptyColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 32 }
                spacing: 24
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/assets/images/home-soon.svg"
                    width: 200; height: 200
                    sourceSize: Qt.size(200, 200)
                    fillMode: Image.PreserveAspectFit
                    Accessible.ignored: true
                }
                HomeText {
                    objectName: "homeEmptyFeedMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: emptyFeed.e ? emptyFeed.e.message : ""
                    color: Theme.ink
                    font.pixelSize: 28
                    font.weight: Font.Bold
                }
                Repeater {
                    model: emptyFeed.e ? emptyFeed.e.choices : []
                    delegate: ZButton {
                        required property var modelData
                        required property int index
                        objectName: "homeEmptyFeedChoice" + index
                        width: emptyColumn.width
                        text: modelData.label
                        onClicked: Home.screen.call("ChooseForEmptyFeed", [index])
                    }
                }
            }
        }
        Grid {
            id: rail
            objectName: "homeSubjectRail"
            width: parent.width
            columns: 2
            spacing: 20
            Repeater {
                model: feed.view ? feed.view.subjectRail : []
                delegate: SubjectTile {
                    required property var modelData
                    required property int index
                    item: modelData
                    width: (rail.width - rail.spacing) / 2
                    tint: modelData.backgroundColor !== "" ? modelData.backgroundColor
                                                           : feed.subjectColours[index % feed.subjectColours.length]
                }
            }
        }

        // ---- feature carousel -------------------------------------------------------------
        HomeText {
            text: "Try these"
            color: Theme.paper
            font.pixelSize: Theme.textTitle - 8
            font.weight: Font.Bold
        }
        FeatureCarousel {
            width: parent.width
            height: 300
        }
    }
}
