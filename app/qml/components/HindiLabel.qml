import QtQuick
import Zozurud 1.0

// A label for Hindi text. Qt shapes Devanagari with HarfBuzz, so the Unicode
// text is shown as it is, in Noto Sans Devanagari.
Text {
    font.family: Theme.fontDevanagari
    font.pixelSize: Theme.textBody
    color: Theme.ink
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
