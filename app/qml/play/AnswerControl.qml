import QtQuick
import Zozurud 1.0
import "../components"

// One answer control: a big pill with its label, which shakes when pressed
// and blinks its rain (right) or thunder (wrong) picture above it.
Item {
    id: root
    property var anim            // the control's part of the answer animation
    property string label
    property string answer       // "T" or "F"
    property string roundColor   // "normal", "right" or "wrong"
    property bool interactable
    property color normalFill
    signal pressed()

    readonly property int picture: anim ? anim.picture : 0
    implicitWidth: 300
    implicitHeight: 132

    Item {
        id: body
        width: parent.width
        height: parent.height

        ZButton {
            id: button
            objectName: "answer" + root.answer
            anchors.fill: parent
            text: root.anim && !root.anim.labelVisible ? "" : root.label
            Accessible.name: "Answer " + root.label
            font.pixelSize: 44
            font.weight: Font.Black
            font.letterSpacing: 2
            iconSource: root.answer === "T" ? "qrc:/assets/images/round-true.svg"
                                            : "qrc:/assets/images/round-false.svg"
            enabled: root.interactable
            disabledLabelColor: "#DDE6F5"
            fill: root.picture === 1 || root.roundColor === "right" ? "#2FBF8F"
                : root.picture === 2 || root.roundColor === "wrong" ? "#D84A41"
                : root.normalFill
            onClicked: root.pressed()
        }

        // The shake: 50 right, 50 left of the start, back; 0.2 s each.
        SequentialAnimation {
            id: shake
            NumberAnimation { target: body; property: "x"; to: 50; duration: 200 }
            NumberAnimation { target: body; property: "x"; to: -50; duration: 200 }
            NumberAnimation { target: body; property: "x"; to: 0; duration: 200 }
        }
    }

    Image {
        objectName: "answerPicture" + root.answer
        readonly property bool rain: root.anim ? root.anim.rightPictureVisible : false
        readonly property bool thunder: root.anim ? root.anim.wrongPictureVisible : false
        visible: rain || thunder
        width: 190; height: 190
        sourceSize: Qt.size(380, 380)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.top
        anchors.bottomMargin: -40
        source: {
            const child = root.anim && root.anim.blinkChildPhase
            if (rain) return child ? "qrc:/assets/images/round-rain-b.svg" : "qrc:/assets/images/round-rain.svg"
            return child ? "qrc:/assets/images/round-thunder-b.svg" : "qrc:/assets/images/round-thunder.svg"
        }
        Accessible.role: Accessible.Graphic
        Accessible.name: rain ? "Rain for a right answer" : "Thunder for a wrong answer"
    }

    property int shakeSerial: anim ? anim.shakeSerial : 0
    onShakeSerialChanged: if (shakeSerial > 0) shake.restart()
}
