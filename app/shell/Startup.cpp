/*
 * Prepares the process around the creation of the Qt application object: console output, web
 * engine environment, signals and names. A line written to the log passes through CategorySink
 * into Qt's logging and arrives, with Qt's own messages, in PrintMessage, which filters it, prints
 * it to stderr and hands it to the listener. PrepareProcess must run before the application object
 * exists, while QuitOnSignals and NameApplication need that object. Signals travel over a socket
 * pair, so the quit happens in the event loop and not in the handler.
 */
#include "shell/Startup.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/StreamingAssets.h"

namespace zr::qt {

namespace {

Q_LOGGING_CATEGORY(lcZozurud, "zozurud")

// The debug log as messages of the "zozurud" category.
class CategorySink : public ILogSink {
  public:
    void Write(LogLevel level, const std::string& line) override {
        switch (level) {
            case LogLevel::Debug:
                // The line is passed as an argument to "%s", so a percent sign in it is not taken
                // for a format.
                qCDebug(lcZozurud, "%s", line.c_str());
                break;
            case LogLevel::Info:
                qCInfo(lcZozurud, "%s", line.c_str());
                break;
            case LogLevel::Warning:
                qCWarning(lcZozurud, "%s", line.c_str());
                break;
            case LogLevel::Error:
                qCCritical(lcZozurud, "%s", line.c_str());
                break;
        }
    }
};

// The mutex keeps lines from different threads whole and guards the listener. verbose is set
// before the message handler is installed.
struct Console {
    bool verbose = false;
    QMutex mutex;  // the web engine and the multimedia threads log too
    ConsoleListener listener;
};

Console& TheConsole() {
    // Built on first use, so a listener can be set before PrepareProcess has run.
    static Console console;
    return console;
}

// Printed at every start on some machines, about the machine or about Qt's
// own packages, never about this application: no sound device or sound
// server, no login session (XDG_RUNTIME_DIR), and Qt WebEngine registering
// three of its value types for QML, which its QML module never uses so.
bool IsMachineNotice(const QString& message) {
    // Prefixes are used where the rest of the text may vary. The web engine notice needs both its
    // start and its inner phrase, so other warnings that begin with QWebEngine are still printed.
    return message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
           message.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed")) ||
           message == QLatin1String("No audio device detected") ||
           (message.startsWith(QLatin1String("QWebEngine")) &&
            message.contains(QLatin1String("is neither a QObject, nor default- and copy-"
                                           "constructible")));
}

const char* LevelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "error";
        case QtFatalMsg:
            return "fatal";
    }
    return "?";
}

void PrintMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Console& console = TheConsole();
    // A fatal message is printed whatever its text, since Qt ends the process after it. A notice
    // dropped here does not reach the listener either.
    if (!console.verbose && type != QtFatalMsg && IsMachineNotice(message)) return;
    // The category can be null, so it is tested before the comparison. A warning "x" of our own
    // prints as "[warning] x"; others follow Qt's message pattern.
    const bool ours = context.category && std::strcmp(context.category, "zozurud") == 0;
    const QString line =
        ours ? QStringLiteral("[%1] %2").arg(QLatin1String(LevelName(type)), message)
             : qFormatLogMessage(type, context, message);
    {
        QMutexLocker lock(&console.mutex);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
        // The listener gets the bare message, not the formatted line. It runs with the lock held
        // and must not call SetConsoleListener, which would wait for the same non-recursive mutex.
        if (console.listener) console.listener(type, message);
    }
}

void SetUpConsole(bool verbose) {
    TheConsole().verbose = verbose;
    // QT_LOGGING_RULES, read after these rules, can still turn a category on.
    if (!verbose) QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    qInstallMessageHandler(PrintMessage);
    Log::SetDefaultSink(std::make_shared<CategorySink>());
}

void AddChromiumFlag(const std::string& flag, const char* unlessPresent) {
    const char* current = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    std::string flags = current ? current : "";
    // A flag already in the environment wins: with "--log-level=0" set there, the text
    // "--log-level" is found and nothing is added. Otherwise the flag is appended after a space,
    // keeping what was there.
    if (flags.find(unlessPresent) != std::string::npos) return;
    flags += flags.empty() ? flag : " " + flag;
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

// The signal handler writes to the first end and the event loop reads from the second; -1 means
// the pair has not been made.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; the event loop reads the byte.
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[0], &byte, 1);
}

}  // namespace

void QuitOnSignals(QCoreApplication& app) {
    // A second call returns here because the pair exists. If the pair cannot be made, no handler
    // is installed and the signals keep their former effect.
    if (gSignalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[1], &byte, 1);
        // One byte is enough to quit, so bytes from further signals are left unread.
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    // The handlers go in last, when the sockets and the notifier are ready, so OnSignal has a
    // valid descriptor to write to. SA_RESTART lets many interrupted system calls resume instead
    // of failing with EINTR.
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool VerboseAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // The whole argument must match, so "--verbose=1" does not count.
        if (argv[i] && std::strcmp(argv[i], "--verbose") == 0) return true;
    }
    return qEnvironmentVariable("ZOZURUD_VERBOSE") == QLatin1String("1");
}

void SetConsoleListener(ConsoleListener listener) {
    Console& console = TheConsole();
    // Other threads may be printing, and so calling the old listener, while it is replaced.
    QMutexLocker lock(&console.mutex);
    console.listener = std::move(listener);
}

void PrepareProcess(bool verbose) {
    verbose = verbose || qEnvironmentVariable("ZOZURUD_VERBOSE") == QLatin1String("1");
    // The console comes first, so that messages from the steps below already pass through it.
    SetUpConsole(verbose);
    const char* asked = std::getenv("ZOZURUD_WEBENGINE_NO_SANDBOX");
    // The effective user counts, so a program raised to root by its file mode is included. These
    // variables must be in place before the web engine starts and reads them.
    const bool noSandbox = geteuid() == 0 || (asked && std::string(asked) == "1");
    if (noSandbox) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        AddChromiumFlag("--disable-gpu", "--disable-gpu");
    }
    // Chromium's own log (a certificate it does not know, before the
    // application accepts it for the content host) only when verbose.
    if (!verbose) AddChromiumFlag("--log-level=3", "--log-level");
    StreamingAssetsHandler::RegisterScheme();
    QtWebEngineQuick::initialize();
}

void NameApplication(QGuiApplication& app) {
    // Qt builds its data paths from the organization and application names, here ending in
    // ZOZUrud/zozurud on Linux, so changing either leaves existing data behind in the old place.
    app.setApplicationName(QStringLiteral("zozurud"));
    app.setApplicationDisplayName(QStringLiteral("ZOZUrud"));
    app.setOrganizationName(QStringLiteral("ZOZUrud"));
    app.setApplicationVersion(QStringLiteral(PROJECT_VERSION));
}

}  // namespace zr::qt
