import QtQuick
import QtQuick.Window
import Zozurud 1.0
import "overlays"

// The window: a portrait phone stage of 720 x 1280 logical pixels, scaled to
// fit, with the screen on show and, above it, the overlays that survive
// screen changes.
Window {
    id: window
    // Opens at the stage's phone proportions, as tall as the screen allows.
    readonly property int phoneHeight: Screen.desktopAvailableHeight > 0
        ? Math.min(800, Math.floor(Screen.desktopAvailableHeight * 0.92)) : 800
    width: Math.round(phoneHeight * Theme.stageWidth / Theme.stageHeight)
    height: phoneHeight
    minimumWidth: 270
    minimumHeight: 480
    visible: true
    title: "ZOZUrud"
    color: Theme.letterbox

    Item {
        id: stage
        objectName: "stage"
        width: Theme.stageWidth
        height: Theme.stageHeight
        anchors.centerIn: parent
        scale: Math.min(window.width / width, window.height / height)
        clip: true

        Loader {
            id: scene
            objectName: "sceneLoader"
            anchors.fill: parent
            asynchronous: true
            focus: true
            enabled: Shell.navigation.view.inputEnabled
            source: Shell.scenes.source
            onStatusChanged: {
                if (status === Loader.Ready) Shell.scenes.sceneLoaded(source, true)
                else if (status === Loader.Error) Shell.scenes.sceneLoaded(source, false)
            }
        }

        ConfirmationDialog { anchors.fill: parent }
        MessageBanner { anchors.fill: parent }
        DownloadingScreen { anchors.fill: parent }
        InputBlocker {
            anchors.fill: parent
            visible: Shell.navigation.view.raycastBlockerVisible || !Shell.navigation.view.inputEnabled
        }
    }
}
