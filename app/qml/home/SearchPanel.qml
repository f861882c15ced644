import QtQuick
import QtQuick.Controls.Basic as C
import Zozurud 1.0
import "../components"

// Search: a field, the filter button, the heading and the result rows (the
// recent searches while the field is empty), and the filter sheet.
Item {
    id: panel
    property var v: Search.view
    Accessible.role: Accessible.Pane
    Accessible.name: "Search"

    // The query as the controller has it: set into the field only when it
    // differs (showing the panel empties it), so typing keeps its cursor.
    property string shown: v ? v.searchInputField : ""
    onShownChanged: if (field.text !== shown) field.text = shown

    Item {
        id: header
        width: parent.width
        height: 150
        ZButton {
            id: back
            objectName: "searchBack"
            text: "Back"
            Accessible.name: "Back to home"
            isBackButton: true
            zrTag: panel.visible ? "BackButton" : ""
            fill: Theme.oceanDeep
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 32 }
            onClicked: Home.screen.call("ChangeScreen", ["Search Screen", "Subject Screen"])
            KeyNavigation.tab: field
        }
        Rectangle {
            anchors { left: back.right; right: filter.left; verticalCenter: parent.verticalCenter; leftMargin: 20; rightMargin: 20 }
            height: 96
            radius: 48
            color: Theme.paper
            border.width: field.activeFocus ? 5 : 0
            border.color: Theme.focusRing
            C.TextField {
                id: field
                objectName: "searchInputField"
                anchors { fill: parent; leftMargin: 32; rightMargin: 24 }
                placeholderText: "Search chapters and islands"
                placeholderTextColor: Theme.inkFaint
                font.family: Theme.font
                font.pixelSize: Theme.textBody
                color: Theme.ink
                background: null
                verticalAlignment: TextInput.AlignVCenter
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.name: "Search chapters and islands"
                onTextEdited: Search.call("SetQuery", [text])
                KeyNavigation.tab: filter
            }
        }
        ZButton {
            id: filter
            objectName: "searchFilterButton"
            text: "Filter"
            Accessible.name: "Filter the results"
            fill: Theme.sun
            labelColor: Theme.ink
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 32 }
            onClicked: Search.call("PageFilterClick")
        }
    }

    HomeText {
        id: heading
        objectName: "searchResultText"
        anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 40; rightMargin: 40 }
        text: panel.v ? panel.v.searchResultText : ""
        color: Theme.paper
        font.pixelSize: 34
        font.weight: Font.Bold
    }

    ListView {
        id: results
        KeepFocusInView { flickable: results }
        objectName: "searchResults"
        anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; leftMargin: 32; rightMargin: 32; topMargin: 20 }
        spacing: 16
        clip: true
        keyNavigationEnabled: true
        model: panel.v ? panel.v.shownCount : 0
        delegate: SearchResultRow {
            required property int index
            objectName: "searchResult" + index
            width: results.width
            row: panel.v && index < panel.v.searchedResults.length ? panel.v.searchedResults[index] : null
            onClicked: Search.call("PressResult", [index])
        }
    }

    SearchFilterSheet {
        anchors.fill: parent
        visible: panel.v ? panel.v.filterScreen.visible : false
        sheet: panel.v ? panel.v.filterScreen : null
    }
}
