import QtQuick
import Zozurud 1.0

// Text of a quiz (names, outcomes, skills): in Noto Sans Devanagari when it
// holds Devanagari, so Hindi is shaped by the font that has the script. Set
// `value`: the font follows it before the text does, so no layout runs with
// the wrong font.
Text {
    property string value
    readonly property bool devanagari: /[\u0900-\u097F]/.test(value)
    // The Devanagari font goes up to bold; a heavier weight would be drawn
    // by another family that lacks the script.
    property int weight: Font.Normal
    color: Theme.ink
    font.family: devanagari ? Theme.fontDevanagari : Theme.font
    font.weight: devanagari ? Math.min(weight, Font.Bold) : weight
    font.pixelSize: Theme.textBody
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    text: value
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
