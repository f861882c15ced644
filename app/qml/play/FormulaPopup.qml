import QtQuick
import Zozurud 1.0
import "../components"

// How a figure of a report is computed: a panel that slides up from the
// bottom over a scrim, with the explanation of one information button and
// its done button (the device back key presses it).
Item {
    id: root
    objectName: "formulaPopup"
    property var bridge  // the report's bridge
    readonly property var popup: bridge.view.formula
    readonly property var f: popup.content
    visible: popup.visible

    Accessible.role: Accessible.Dialog
    Accessible.name: f.formulaTitleDescription
    // Tab stays in the dialog while it is open.
    FocusTrap {}

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea { anchors.fill: parent }  // the report below is not pressed
    }

    property real slide: 0
    NumberAnimation { id: slideAnim; target: root; property: "slide"; easing.type: Easing.OutCubic }
    Connections {
        target: root.bridge
        function onViewChanged() {
            const to = root.popup.panelShown ? 1 : 0
            if (slideAnim.running ? slideAnim.to === to : root.slide === to) return
            slideAnim.stop()
            slideAnim.to = to
            slideAnim.duration = root.popup.slideSeconds * 1000
            slideAnim.start()
        }
    }

    Rectangle {
        id: panel
        objectName: "formulaPanel"
        width: parent.width
        height: content.implicitHeight + 96
        y: parent.height - slide * height
        radius: Theme.radius
        color: Theme.paper

        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 48 }
            spacing: 32

            Text {
                objectName: "formulaTitle"
                width: parent.width
                text: root.f.formulaTitleDescription
                color: Theme.ocean
                wrapMode: Text.WordWrap
                font.family: Theme.font
                font.pixelSize: 40
                font.weight: Font.Black
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            // A fraction, with a factor after it.
            Row {
                objectName: "formulaPattern1"
                visible: root.f.formulaPattern1
                width: parent.width
                spacing: 18
                Column {
                    id: fraction
                    width: parent.width - (factor.visible ? factor.width + parent.spacing : 0)
                    spacing: 12
                    anchors.verticalCenter: parent.verticalCenter
                    FormulaText { width: parent.width; text: root.f.formulaUpperText; horizontalAlignment: Text.AlignHCenter }
                    Rectangle { width: parent.width; height: 4; radius: 2; color: Theme.ink }
                    FormulaText { width: parent.width; text: root.f.formulaLowerText; horizontalAlignment: Text.AlignHCenter }
                }
                FormulaText {
                    id: factor
                    visible: root.f.factorContainer
                    text: root.f.formulaAddtionParameter
                    font.weight: Font.Bold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            // The chapter's knowledge wealth.
            Column {
                objectName: "formulaPattern2"
                visible: root.f.formulaPattern2
                width: parent.width
                spacing: 12
                FormulaText { width: parent.width; text: "Knowledge Wealth = Knowledge Currency x 0.8 + (Learning Currency / No. of Islands) x 0.2" }
                FormulaText { width: parent.width; text: "It grows once you have played the treasure of the chapter."; color: Theme.inkSoft }
            }

            Column {
                objectName: "formulaAccuracyIsland"
                visible: root.f.formulaaccuracyIsland
                width: parent.width
                spacing: 12
                FormulaText { width: parent.width; text: "Accuracy = 100 - 10 x Wrong Answers (counting at most 6)" }
                FormulaText { width: parent.width; text: "If your last answer on the island was wrong, your accuracy is 40."; color: Theme.inkSoft }
            }
            Column {
                objectName: "formulaAccuracyTreasure"
                visible: root.f.formulaaccuracyTreasure
                width: parent.width
                spacing: 12
                FormulaText { width: parent.width; text: "Accuracy = 100 - 10 x Wrong Answers (counting at most 10)" }
            }

            Rectangle {
                objectName: "formulaNotes"
                visible: root.f.notesContainer
                width: parent.width
                height: notes.implicitHeight + 40
                radius: 20
                color: Theme.cloud
                FormulaText {
                    id: notes
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
                    text: root.f.formulaNotesText
                    color: Theme.inkSoft
                }
            }

            ZButton {
                objectName: "formulaDone"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "DONE"
                Accessible.name: "Done"
                zrTag: root.visible ? "BackButton" : ""
                onClicked: root.bridge.call("PressFormulaDone")
            }
        }
    }

    component FormulaText: Text {
        color: Theme.ink
        wrapMode: Text.WordWrap
        font.family: Theme.font
        font.pixelSize: Theme.textBody
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
