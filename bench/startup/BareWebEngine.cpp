// The reference of the start-up figures: a bare Qt Quick window with Qt
// WebEngine initialised and one WebEngineView on about:blank, as large as the
// application's window. It prints "bare: page loaded" once the page is in.

#include <QApplication>
#include <QByteArray>
#include <QQmlApplicationEngine>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

int main(int argc, char** argv) {
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Window
import QtWebEngine

Window {
    width: 450
    height: 800
    visible: true
    color: "#1b2a49"
    WebEngineView {
        anchors.fill: parent
        url: "about:blank"
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus) console.warn("bare: page loaded")
        }
    }
}
)"));
    if (engine.rootObjects().isEmpty()) return 1;
    return app.exec();
}
