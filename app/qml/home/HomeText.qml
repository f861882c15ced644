import QtQuick
import Zozurud 1.0

// Text in the home screen's font and ink.
Text {
    color: Theme.ink
    font.family: Theme.font
    font.pixelSize: Theme.textBody
    wrapMode: Text.WordWrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
