#pragma once

// The application's network services as the application wires them, for the
// integration tests, and a loop that waits on them.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>
#include <string>

#include "ApiTestHarness.h"
#include "SignIn.h"
#include "core/Config.h"
#include "core/GameManagerForGame.h"
#include "core/InternetCheck.h"
#include "core/SegmentAnalytics.h"
#include "data/analytics/AnalyticsClient.h"
#include "platform/qt/QtConnectivityProbe.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtScheduler.h"
#include "sync/APIHandler.h"

namespace zr::test {

// Spins the event loop until `done` holds; false once `seconds` have passed.
inline bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// How a run's services differ between the tests.
struct ClientRunSettings {
    int requestTimeLimitMs = 5000;  // a request with no data moving fails after this
    int64_t analyticsFlushAt = 1;   // analytics delivered once this many wait
};

// One run of the application on a device: the real adapters pointed at the
// servers of `config`, the screens recorded in `ui`.
struct ClientRun {
    ClientRun(const Config& config, IPreferences& prefs, GameManagerForGame& session,
              const std::string& analyticsDatabase, ClientRunSettings settings = {})
        : http({config.tls_ca_file, settings.requestTimeLimitMs}),
          probe(config.connectivity_probe_url, 1000),
          internet(http, probe, scheduler, config.reachability_url, 2),
          analyticsClient({config.analytics_url, config.analytics_write_key, analyticsDatabase,
                           settings.analyticsFlushAt, 1, 1000, 0.2, 0.5},
                          http, scheduler, scheduler),
          analytics(analyticsClient, session, scheduler),
          api(ApiSettings::From(config), session,
              {http, prefs, scheduler, ui, ui, ui, internet, analytics}) {}

    QtHttpClient http;
    QtScheduler scheduler;
    QtConnectivityProbe probe;
    InternetCheck internet;
    RecordingUi ui{scheduler};
    AnalyticsClient analyticsClient;
    SegmentAnalytics analytics;
    APIHandler api;
};

}  // namespace zr::test
