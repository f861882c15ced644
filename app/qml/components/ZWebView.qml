import QtQuick
import QtWebEngine
import Zozurud 1.0

// A web view locked to the application's pages: it cannot leave them, open
// windows, reach local files, ask for permissions or download anything. The
// core drives it through `adapter` (an IWebView).
Item {
    id: root
    property alias adapter: adapter
    property alias webView: web
    property string accessibleName: "Page"
    // The stage is 720 logical pixels wide, twice a phone's CSS width, so
    // pages are drawn at twice their CSS size, as on a phone.
    property real pageZoom: 2

    visible: adapter.shown
    Accessible.role: Accessible.Document
    Accessible.name: accessibleName

    WebViewAdapter { id: adapter }

    WebEngineView {
        id: web
        anchors.fill: parent
        backgroundColor: "transparent"
        webChannel: adapter.channel
        activeFocusOnPress: true

        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.javascriptCanOpenWindows: false
        settings.javascriptCanAccessClipboard: false
        settings.javascriptCanPaste: false
        settings.pluginsEnabled: false
        settings.allowRunningInsecureContent: false
        settings.allowGeolocationOnInsecureOrigins: false
        settings.screenCaptureEnabled: false
        settings.webRTCPublicInterfacesOnly: true
        settings.localStorageEnabled: false
        settings.showScrollBars: false
        settings.focusOnNavigationEnabled: false
        settings.playbackRequiresUserGesture: false

        onNavigationRequested: function(request) {
            if (!adapter.allowsNavigation(request.url)) request.reject()
        }
        onNewWindowRequested: function(request) { /* never opened */ }
        onCertificateError: function(error) { adapter.judgeCertificate(error) }
        onFeaturePermissionRequested: function(origin, feature) {
            grantFeaturePermission(origin, feature, false)
        }
        onFileDialogRequested: function(request) {
            request.accepted = true
            request.dialogReject()
        }
        onContextMenuRequested: function(request) { request.accepted = true }
        onJavaScriptConsoleMessage: function(level, message, line, source) {
            console.log("page: " + message + " (" + source + ":" + line + ")")
        }
        // Chromium keeps zoom per site, so it is set again after each load.
        onLoadingChanged: function(info) {
            if (info.status === WebEngineView.LoadSucceededStatus) zoomFactor = root.pageZoom
        }
        Component.onCompleted: adapter.markReady()
    }

    Connections {
        target: adapter
        function onUrlRequested(url) { web.url = url }
        function onScriptRequested(script, id) {
            web.runJavaScript(script, function(result) { adapter.scriptFinished(id, result) })
        }
    }
}
