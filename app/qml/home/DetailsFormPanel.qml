import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0
import "../components"

// Asked once of a student without an e-mail: first and last name and e-mail,
// with a tick or a cross by each name and the error under it.
Rectangle {
    id: form
    property var view: Home.details.view
    color: "transparent"
    Accessible.role: Accessible.Form
    Accessible.name: "Tell us about you"

    component Field: Column {
        id: field
        property string label
        property string fieldName
        property string value
        property var markers: null
        property bool redBorder: markers ? markers.redBorderVisible : false
        property string error: markers && markers.errorVisible ? markers.errorText : ""
        property alias input: input
        property int inputHints: Qt.ImhNone
        signal edited(string text)
        width: parent.width
        spacing: 8
        HomeText { text: field.label; color: Theme.inkSoft; font.pixelSize: Theme.textSmall; font.weight: Font.Bold }
        Rectangle {
            width: parent.width
            height: 96
            radius: 28
            color: Theme.cloud
            border.width: input.activeFocus ? 5 : (field.redBorder ? 4 : 0)
            border.color: input.activeFocus ? Theme.sky : Theme.coral
            C.TextField {
                id: input
                objectName: field.fieldName
                anchors { left: parent.left; right: mark.left; verticalCenter: parent.verticalCenter; leftMargin: 24; rightMargin: 8 }
                text: field.value
                font.family: Theme.font
                font.pixelSize: Theme.textBody
                color: Theme.ink
                inputMethodHints: field.inputHints
                background: null
                Accessible.name: field.label
                onTextEdited: field.edited(text)
            }
            Image {
                id: mark
                objectName: field.fieldName + "Mark"
                width: 48; height: 48
                sourceSize: Qt.size(48, 48)
                anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 24 }
                readonly property bool correct: field.markers ? field.markers.correctVisible : false
                readonly property bool incorrect: field.markers ? field.markers.incorrectVisible : false
                visible: correct || incorrect
                source: correct ? "qrc:/assets/images/home-tick.svg" : "qrc:/assets/images/home-cross.svg"
                Accessible.role: Accessible.Graphic
                Accessible.name: correct ? "Looks good" : "Needs fixing"
            }
        }
        HomeText { objectName: field.fieldName + "Error"; visible: field.error !== ""; text: field.error; color: Theme.coral; font.pixelSize: 22 }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 40 }
        height: col.implicitHeight + 80
        radius: Theme.radius
        color: Theme.paper
        Column {
            id: col
            anchors.centerIn: parent
            width: parent.width - 80
            spacing: 24
            Image { anchors.horizontalCenter: parent.horizontalCenter; source: "qrc:/assets/images/home-hello.svg"; width: 170; height: 170; sourceSize: Qt.size(170, 170); Accessible.ignored: true }
            HomeText { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "Tell us about you"; color: Theme.ocean; font.pixelSize: Theme.textTitle; font.weight: Font.Black }
            HomeText { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "So your certificates and reports carry your name."; color: Theme.inkSoft; font.pixelSize: Theme.textSmall }
            Field {
                id: first
                label: "First name"; fieldName: "detailsFirstName"
                value: form.view ? form.view.firstName : ""
                markers: form.view ? form.view.firstNameMarkers : null
                onEdited: text => Home.details.call("SetFirstName", [text])
                input.onEditingFinished: Home.details.call("CheckuserName", [false])
                KeyNavigation.tab: last.input
            }
            Field {
                id: last
                label: "Last name"; fieldName: "detailsLastName"
                value: form.view ? form.view.lastName : ""
                markers: form.view ? form.view.lastNameMarkers : null
                onEdited: text => Home.details.call("SetLastName", [text])
                input.onEditingFinished: Home.details.call("CheckuserName", [false])
            }
            Field {
                id: mail
                label: "E-mail (yours or a parent's)"; fieldName: "detailsEmail"
                value: form.view ? form.view.email : ""
                inputHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                redBorder: form.view ? form.view.emailRedBorderVisible : false
                error: form.view && form.view.emailErrorVisible ? "Please enter a valid e-mail" : ""
                onEdited: text => Home.details.call("SetEmail", [text])
            }
            ZButton {
                objectName: "detailsNext"
                width: parent.width
                text: "Next"
                enabled: form.view ? form.view.nextInteractable : false
                onClicked: Home.details.call("PressNext")
            }
        }
    }
}
