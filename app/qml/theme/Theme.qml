pragma Singleton
import QtQuick

// The one palette and the sizes of the portrait phone layout (720 x 1280
// logical pixels, scaled to the window).
QtObject {
    readonly property int stageWidth: 720
    readonly property int stageHeight: 1280

    // Sea and sky
    readonly property color ocean: "#1F4FA8"
    readonly property color oceanDeep: "#14377A"
    readonly property color sky: "#3E86E8"
    readonly property color skyLight: "#8CC6FF"
    readonly property color dotOther: "#295899"
    // Friendly accents
    readonly property color coral: "#FF6B73"
    readonly property color sun: "#FFC94A"
    readonly property color mint: "#4FE1AC"
    readonly property color sand: "#FFD98A"
    // Text and surfaces
    readonly property color ink: "#1E2A44"
    readonly property color inkSoft: "#56637F"
    readonly property color inkFaint: "#A7B0C2"
    readonly property color paper: "#FFFFFF"
    readonly property color cloud: "#EEF4FF"
    readonly property color bannerDark: "#343641"
    readonly property color scrim: "#8C0B1B3D"
    readonly property color letterbox: "#0E2A5E"
    readonly property color focusRing: sun

    // The application font is set at start-up from the fonts list (Noto Sans,
    // with Noto Sans Devanagari filling in Hindi), or the platform's default.
    readonly property string font: Qt.application.font.family
    readonly property string fontDevanagari: "Noto Sans Devanagari"

    readonly property int textSmall: 24
    readonly property int textBody: 30
    readonly property int textTitle: 44
    readonly property int textHero: 72
    readonly property int gap: 24
    readonly property int radius: 32
}
