import QtQuick
import Zozurud 1.0
import "../components"

// The profile tab: who the student is, what can be changed, progress per
// subject, settings, help, and sign-out. Its pop-ups are ProfileOverlays.
Flickable {
    id: root
    KeepFocusInView { flickable: root }
    property var v: Profile.view
    contentHeight: col.implicitHeight + 64
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.Pane
    Accessible.name: "My profile"

    component Card: Rectangle {
        width: col.width
        radius: Theme.radius
        color: Theme.paper
        default property alias content: inner.data
        implicitHeight: inner.implicitHeight + 40
        Column { id: inner; anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 } spacing: 4 }
    }

    Column {
        id: col
        x: 32; y: 32
        width: root.width - 64
        spacing: 24

        // Header.
        Item {
            width: col.width
            height: 220
            ZButton {
                id: avatar
                objectName: "profileAvatarButton"
                width: 200; height: 200
                text: ""
                Accessible.name: "Change your avatar"
                anchors.verticalCenter: parent.verticalCenter
                background: Rectangle { radius: width / 2; color: Theme.paper; border.width: avatar.activeFocus ? 6 : 4; border.color: avatar.activeFocus ? Theme.focusRing : Theme.skyLight }
                contentItem: Image {
                    objectName: "profileAvatarPicture"
                    source: "qrc:/assets/images/avatar-pro-" + ((root.v ? root.v.avatarPicture : 0) + 1) + ".svg"
                    sourceSize: Qt.size(192, 192)
                    fillMode: Image.PreserveAspectFit
                }
                onClicked: Profile.call("OpenAvatarPopup")
            }
            Column {
                anchors { left: avatar.right; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 28 }
                spacing: 6
                HomeText { objectName: "profileName"; width: parent.width; text: root.v ? root.v.nameText : ""; color: Theme.paper; font.pixelSize: Theme.textTitle; font.weight: Font.Black; elide: Text.ElideRight; maximumLineCount: 2 }
                HomeText { objectName: "profileClass"; width: parent.width; text: root.v ? root.v.classText : ""; color: Theme.sand; font.pixelSize: Theme.textBody; font.weight: Font.Bold }
                HomeText { width: parent.width; text: root.v ? root.v.mobileText : ""; color: Theme.skyLight; font.pixelSize: Theme.textSmall }
            }
        }

        Card {
            ProfileRow { objectName: "profileEditName"; width: parent.width; label: "Name"; value: root.v ? root.v.editName : ""; onClicked: Profile.call("EditName") }
            ProfileRow { objectName: "profileEditGrade"; width: parent.width; label: "Class"; value: root.v ? root.v.editGrade : ""; onClicked: Profile.call("OpenGrade") }
            ProfileRow { objectName: "profileEditBoard"; width: parent.width; label: "Board"; value: root.v ? root.v.editBoard : ""; onClicked: Profile.call("OpenBoard") }
            ProfileRow { objectName: "profileLanguage"; width: parent.width; label: "Language"; value: root.v ? root.v.language : ""; onClicked: Profile.call("OpenLanguage") }
            ProfileRow { objectName: "profileEditAvatar"; width: parent.width; label: "Avatar"; value: root.v ? root.v.editAvatar : ""; onClicked: Profile.call("OpenAvatarPopup") }
            ProfileRow { objectName: "profileEditEmail"; width: parent.width; label: "Parent's e-mail"; value: root.v ? root.v.editEmail : ""; onClicked: Profile.call("EditEmail") }
            ProfileRow { objectName: "profilePhone"; width: parent.width; label: "Mobile"; value: root.v ? root.v.editPhone : ""; changeable: false; Accessible.focusable: false }
        }

        Card {
            ZButton {
                id: toggle
                objectName: "profileSubjectToggle"
                width: parent.width
                height: 96
                text: "My subjects"
                Accessible.name: root.v && root.v.subjectListVisible ? "Hide my subjects" : "Show my subjects"
                background: Rectangle { radius: 28; color: toggle.down ? Theme.cloud : "transparent"; border.width: toggle.activeFocus ? 5 : 0; border.color: Theme.focusRing }
                contentItem: Item {
                    HomeText { anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 8 } text: "My subjects"; color: Theme.ocean; font.pixelSize: 34; font.weight: Font.Black }
                    HomeText { anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 12 } text: "\u203A"; color: Theme.sky; font.pixelSize: 48; font.weight: Font.Bold; rotation: root.v ? root.v.arrowRotation : 90 }
                }
                onClicked: Profile.call("PressSubjectToggle")
            }
            Column {
                objectName: "profileSubjects"
                width: parent.width
                visible: root.v ? root.v.subjectListVisible : false
                Repeater {
                    model: root.v ? root.v.subjectwiseInfoParent : []
                    delegate: Item {
                        required property var modelData
                        width: parent ? parent.width : 0
                        height: 72
                        Rectangle { id: dot; width: 28; height: 28; radius: 14; color: modelData.Color; anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter } }
                        HomeText { anchors { left: dot.right; leftMargin: 20; verticalCenter: parent.verticalCenter } text: modelData.Name; font.weight: Font.DemiBold }
                        HomeText { anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter } text: modelData.NameValue; color: Theme.ocean; font.weight: Font.Bold }
                    }
                }
            }
            ZButton {
                objectName: "profileKnowledgeWealth"
                width: parent.width
                text: root.v ? root.v.diamond : ""
                fill: Theme.sun
                labelColor: Theme.ink
                onClicked: Profile.call("KnowledgeWealth")
            }
        }

        Card {
            ProfileToggleRow { objectName: "profileMusic"; width: parent.width; label: "Music"; value: root.v && root.v.musicEnabled ? "On" : "Off"; checked: root.v ? root.v.musicEnabled : false; onClicked: Profile.call("ToggleGameMusic") }
            ProfileToggleRow { objectName: "profileSound"; width: parent.width; label: "Sound effects"; value: root.v && root.v.sfxEnabled ? "On" : "Off"; checked: root.v ? root.v.sfxEnabled : false; onClicked: Profile.call("ToggleGameSFX") }
            ProfileRow { objectName: "profileBookmarks"; width: parent.width; label: "My bookmarks"; value: ""; onClicked: Profile.call("Bookmarks") }
            ProfileRow { objectName: "profileHelp"; width: parent.width; label: "Help & Support"; value: ""; onClicked: Profile.call("HelpAndSupport") }
            ProfileRow { objectName: "profileCallUs"; width: parent.width; label: "Call us"; value: ""; onClicked: Profile.call("ConnectToCustomerByPhone") }
            ProfileRow { objectName: "profileEmailUs"; width: parent.width; label: "E-mail us"; value: ""; onClicked: Profile.call("ConnectToCustomerByEmail") }
            ProfileRow { objectName: "profileRate"; width: parent.width; label: "Rate us"; value: ""; onClicked: Profile.call("RateButton") }
        }

        ZButton {
            objectName: "profileSignOut"
            width: col.width
            text: "Sign out"
            fill: Theme.oceanDeep
            onClicked: Profile.call("SignOut")
        }
    }
}
