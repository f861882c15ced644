import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0
import "../components"

// The quiz list: one tab per subject (exactly one on) and the quizzes of that
// subject as cards with their number of questions, time and, once taken, the
// accuracy. A card opens the quiz.
Item {
    id: panel
    readonly property var list: Quiz.list.view
    // The screen is made asynchronously: delegates made then could still be
    // incubating when a new list replaces their model, so the lists are only
    // filled once the panel is complete.
    property bool ready: false
    Component.onCompleted: Qt.callLater(() => { panel.ready = true })

    Accessible.role: Accessible.Pane
    Accessible.name: "Quizzes"

    ZButton {
        id: back
        objectName: "quizListBack"
        text: "Back"
        isBackButton: true
        zrTag: panel.visible ? "BackButton" : ""
        fill: Theme.ocean
        iconSource: "qrc:/assets/images/icon-back.svg"
        anchors { left: parent.left; top: parent.top; margins: 32 }
        onClicked: Quiz.list.call("BackToSubjectScreen")
    }
    HomeText {
        id: heading
        anchors { left: back.right; leftMargin: 24; verticalCenter: back.verticalCenter; right: parent.right }
        text: "Quizzes"
        color: Theme.paper
        font.pixelSize: Theme.textTitle
        font.weight: Font.Black
    }

    ListView {
        id: tabs
        KeepFocusInView { flickable: tabs }
        objectName: "quizSubjectTabs"
        anchors { left: parent.left; right: parent.right; top: back.bottom; topMargin: 28; leftMargin: 32; rightMargin: 32 }
        height: 88
        orientation: ListView.Horizontal
        spacing: 16
        clip: true
        model: panel.ready ? (panel.list.tabs || []) : []
        Accessible.role: Accessible.PageTabList
        Accessible.name: "Subjects"
        delegate: C.TabButton {
            id: tab
            required property var modelData
            required property int index
            objectName: "quizTab" + index
            checkable: true
            checked: modelData.isOn
            height: 80
            width: tabLabel.implicitWidth + 64
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true
            Accessible.name: modelData.subjectTitle
            Accessible.checkable: true
            Accessible.checked: modelData.isOn
            Accessible.onPressAction: choose()
            Keys.onReturnPressed: choose()
            Keys.onEnterPressed: choose()
            function choose() {
                if (!modelData.isOn) {
                    Shell.clickSound(false)
                    Quiz.list.call("OnValueChange", [index, true])
                }
            }
            function activate() { choose() }
            // The controller decides; the toggle shows what it decided.
            onClicked: { checked = Qt.binding(() => modelData.isOn); choose() }
            background: Rectangle {
                radius: height / 2
                color: tab.modelData.imageColor
                border.width: tab.activeFocus ? 6 : (tab.modelData.isOn ? 0 : 3)
                border.color: tab.activeFocus ? Theme.focusRing : Theme.cloud
            }
            contentItem: Text {
                id: tabLabel
                text: tab.modelData.subjectTitle
                color: tab.modelData.textColor
                font.family: Theme.font
                font.pixelSize: Theme.textSmall + 4
                font.weight: tab.modelData.isOn ? Font.Black : Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    ListView {
        id: cards
        KeepFocusInView { flickable: cards }
        objectName: "quizCards"
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom; margins: 32 }
        spacing: 24
        clip: true
        model: panel.ready ? (panel.list.cards || []) : []
        Accessible.role: Accessible.List
        Accessible.name: "Quizzes of this subject"
        delegate: QuizCard {
            required property var modelData
            required property int index
            objectName: "quizCard" + index
            width: cards.width
            card: modelData
            onOpened: Quiz.list.call("OpenQuiz", [index])
        }
    }

    Rectangle {
        objectName: "quizListEmpty"
        visible: panel.list.rendered && (panel.list.cards || []).length === 0
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; margins: 32 }
        height: emptyCol.implicitHeight + 64
        radius: Theme.radius
        color: Theme.paper
        Column {
            id: emptyCol
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 16
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/assets/images/home-tab-quiz.svg"
                width: 200; height: 160
                sourceSize: Qt.size(200, 160)
                fillMode: Image.PreserveAspectFit
                Accessible.ignored: true
            }
            HomeText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "No quizzes for your class yet"
                color: Theme.inkSoft
            }
        }
    }
}
