import QtQuick
import Zozurud 1.0
import "../components"
import "../home"

// The home screen: one panel at a time (home feed, subject page, progress,
// profile, search, homework, quiz list, details form), the navigation bar
// under the four main tabs.
Item {
    id: root
    objectName: "homeScreen"
    readonly property var panels: Home.screen.view.panels
    readonly property bool feed: panels ? panels.feedScreen : false

    Accessible.role: Accessible.Pane
    Accessible.name: "Home"

    Backdrop { anchors.fill: parent }

    Item {
        id: stageArea
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: nav.visible ? nav.top : parent.bottom }

        HomeFeed {
            objectName: "homeFeed"
            anchors.fill: parent
            visible: root.feed && root.panels.subjectScreen
        }
        DashboardPanel {
            objectName: "dashboardPanel"
            anchors.fill: parent
            visible: root.feed && root.panels.dashboard
        }
        ComingSoonPanel {
            objectName: "profilePanel"
            anchors.fill: parent
            visible: root.feed && root.panels.profileScreen
            title: "My profile"
            purpose: "Your avatar, your name, your class and your bookmarks will live here."
            art: "qrc:/assets/images/home-tab-profile.svg"
        }
        ComingSoonPanel {
            objectName: "quizListPanel"
            anchors.fill: parent
            visible: root.feed && root.panels.quizPreviewScreen
            title: "Quizzes"
            purpose: "Quizzes set for your class, to try and to look back on."
            art: "qrc:/assets/images/home-tab-quiz.svg"
        }
    }
    SubjectPage {
        objectName: "subjectPage"
        anchors.fill: parent
        visible: root.panels ? root.panels.chapterSelectScreen : false
    }
    ComingSoonPanel {
        objectName: "searchPanel"
        anchors.fill: parent
        visible: root.panels ? root.panels.searchScreen : false
        title: "Search"
        purpose: "Find any chapter or topic of your subjects by its name."
        showBack: true
        onBack: Home.screen.call("ChangeScreen", ["Search Screen", "Subject Screen"])
    }
    HomeworkPanel {
        objectName: "homeworkPanel"
        anchors.fill: parent
        visible: root.panels ? root.panels.homeworkScreen : false
    }
    DetailsFormPanel {
        objectName: "detailsForm"
        anchors.fill: parent
        visible: root.panels ? root.panels.detailsFormForUserNameAndEmail : false
    }

    NavBar {
        id: nav
        objectName: "navBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: root.feed
        selected: Home.screen.view.selectedTab
        onPressed: index => Home.screen.call("OnBottomBarClick", [index])
    }

    Component.onCompleted: {
        Home.screen.call("Open")
        forceActiveFocus()  // Tab starts from the screen
    }
}
