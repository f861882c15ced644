import QtQuick
import Zozurud 1.0
import "../components"
import "../home"
import "../leaderboard"

// The leaderboard: the podium of the first three, the ranking (at most 20
// rows) and, at the bottom, the student's own row.
Item {
    id: root
    objectName: "leaderBoardScreen"
    readonly property var view: LeaderBoardUI.view

    Accessible.role: Accessible.Pane
    Accessible.name: "Leaderboard"

    Backdrop { anchors.fill: parent }

    Item {
        id: header
        width: parent.width
        height: 140
        ZButton {
            id: back
            objectName: "leaderBoardBack"
            text: "Back"
            Accessible.name: "Back to home"
            isBackButton: true
            zrTag: "BackButton"
            fill: Theme.oceanDeep
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 32 }
            onClicked: LeaderBoardUI.call("BackButtonClick")
        }
        Column {
            anchors { left: back.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 24; rightMargin: 32 }
            HomeText { text: "Leaderboard"; color: Theme.paper; font.pixelSize: Theme.textTitle; font.weight: Font.Black }
            HomeText { width: parent.width; text: "Top learners of your school and class"; color: Theme.skyLight; font.pixelSize: Theme.textSmall }
        }
    }

    Row {
        id: podium
        objectName: "leaderBoardPodium"
        anchors { top: header.bottom; topMargin: 10; horizontalCenter: parent.horizontalCenter }
        height: 440
        spacing: 14
        readonly property var slots: root.view ? root.view.topRankers : []
        PodiumSlot { width: 200; height: parent.height; place: 2; blockHeight: 150; student: podium.slots.length > 1 ? podium.slots[1] : null }
        PodiumSlot { width: 200; height: parent.height; place: 1; blockHeight: 200; student: podium.slots.length > 0 ? podium.slots[0] : null }
        PodiumSlot { width: 200; height: parent.height; place: 3; blockHeight: 120; student: podium.slots.length > 2 ? podium.slots[2] : null }
    }

    Rectangle {
        id: sheet
        anchors { left: parent.left; right: parent.right; top: podium.bottom; bottom: parent.bottom }
        color: Theme.oceanDeep
        radius: 48
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 48
            color: parent.color
        }

        ListView {
            id: list
            objectName: "leaderBoardList"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: own.top; margins: 24; bottomMargin: 16 }
            spacing: 14
            clip: true
            keyNavigationEnabled: true
            model: root.view ? root.view.rows : []
            delegate: LeaderboardRow {
                required property var modelData
                required property int index
                objectName: "leaderBoardRow" + index
                width: list.width
                rank: modelData.rank
                name: modelData.name
                points: modelData.points
                picture: modelData.avatarSprite
            }
        }

        Column {
            objectName: "leaderBoardFailed"
            visible: root.view ? root.view.failedVisible : false
            anchors { centerIn: list }
            width: list.width - 40
            spacing: 20
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/assets/images/leaderboard-sad-cloud.svg"
                width: 200; height: 140
                sourceSize: Qt.size(400, 280)
                Accessible.ignored: true
            }
            HomeText {
                objectName: "leaderBoardFailedText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.view ? root.view.failedText : ""
                color: Theme.paper
            }
            ZButton {
                objectName: "leaderBoardTryAgain"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Try again"
                onClicked: LeaderBoardUI.call("TryAgain")
            }
        }

        LeaderboardRow {
            id: own
            objectName: "leaderBoardOwnRow"
            own: true
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24; bottomMargin: 32 }
            height: 110
            readonly property var mine: root.view ? root.view.userLeaderboardData : null
            rank: mine ? mine.rankText : ""
            name: mine ? mine.nameText : ""
            points: mine ? mine.scoreText : ""
            picture: mine ? mine.picture : 0
        }
    }

    Component.onCompleted: {
        LeaderBoardUI.call("Open")
        forceActiveFocus()
    }
}
