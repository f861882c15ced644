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

    // The device back key where no panel has a back control of its own (the
    // home feed and the tabs): the exit confirmation. First, so that every
    // other tagged element wins over it; only on the screen the loader shows,
    // since a screen just replaced may linger a while.
    Item {
        objectName: "homeExitBackKey"
        property string zrTag: root.visible && root.parent && root.parent.item === root ? "BackButton" : ""
        function activate() {
            Shell.sounds.call("ButtonClickSound")
            Shell.dialog.call("OpenSurityPopup", [4, ""])
        }
    }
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
        // The profile and search panels are made when first shown, so that
        // the screen itself loads as quickly as before them.
        Loader {
            anchors.fill: parent
            active: root.feed && root.panels.profileScreen
            sourceComponent: ProfilePanel { objectName: "profilePanel" }
        }
        QuizListPanel {
            objectName: "quizListPanel"
            anchors.fill: parent
            visible: root.feed && root.panels.quizPreviewScreen
        }
    }
    SubjectPage {
        objectName: "subjectPage"
        anchors.fill: parent
        visible: root.panels ? root.panels.chapterSelectScreen : false
    }
    Loader {
        anchors.fill: parent
        active: root.panels ? root.panels.searchScreen : false
        sourceComponent: SearchPanel { objectName: "searchPanel" }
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
        visible: root.feed && !(Profile.view && Profile.view.navigationBarHidden)
        selected: Home.screen.view.selectedTab
        onPressed: index => Home.screen.call("OnBottomBarClick", [index])
    }
    Loader {
        anchors.fill: parent
        active: root.feed && root.panels.profileScreen
        sourceComponent: ProfileOverlays {}
    }

    Component.onCompleted: {
        Home.screen.call("Open")
        forceActiveFocus()  // Tab starts from the screen
    }
}
