#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QCoreApplication;
class QGuiApplication;

namespace zr::qt {

// --verbose among the arguments, or ZOZURUD_VERBOSE=1.
bool VerboseAsked(int argc, char** argv);

// Before the application object: the console (below), the web engine's
// process settings (under root, or when ZOZURUD_WEBENGINE_NO_SANDBOX=1,
// Chromium's sandbox is off and the GPU unused, as it cannot run otherwise),
// the streaming-assets scheme, and the shared graphics context the web
// engine needs.
//
// The console: the debug log goes through the Qt logging category
// "zozurud". A normal run prints warnings and errors only; debug and info
// lines of every category (the debug log, QML's console, the web engine's
// start-up report) and the messages a machine without sound, a session or a
// fixed Qt WebEngine package prints at every start are shown when verbose.
// QT_LOGGING_RULES still decides per category (for example
// "zozurud.debug=true").
void PrepareProcess(bool verbose = false);

// Called with every message the console prints (tests listen here).
using ConsoleListener = std::function<void(QtMsgType type, const QString& message)>;
void SetConsoleListener(ConsoleListener listener);

// SIGTERM, SIGINT and SIGHUP end the event loop, so that the stores are
// closed as on a normal quit (a run script stops the application so).
void QuitOnSignals(QCoreApplication& app);

// Names that decide where the platform keeps the application's data.
void NameApplication(QGuiApplication& app);

}  // namespace zr::qt
