// Signs the sample student Aarav Sharma in against the reference backend as
// the sign-in screen does (the one-time code read from the backend's output,
// BACKEND_LOG), into a data folder of the application: the user record, the
// downloaded feed and the version stamp are then in its store, and the next
// start goes straight to the home screen.
//   zr_startup_signin CONFIG DATA_DIR BACKEND_LOG

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "ClientRun.h"
#include "core/AppVersion.h"
#include "platform/sqlite/SqlitePreferences.h"
#include "signin/SplashScreen.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CONFIG DATA_DIR BACKEND_LOG\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    auto config = zr::Config::Load(argv[1]);
    if (!config) {
        std::fprintf(stderr, "sign-in: %s\n", config.error().c_str());
        return 1;
    }
    const std::string dir = argv[2];
    zr::SqlitePreferences prefs(dir + "/preferences.sqlite");
    zr::GameManagerForGame session;
    zr::test::ClientRun run(*config, prefs, session, dir + "/analytics.sqlite");
    const std::string mobile = "9000000001";
    std::optional<std::string> answer;
    run.api.SendOtpRequest(mobile, "+91", [&](bool ok, const std::string& text) {
        answer = ok ? text : std::string();
    });
    std::string code;
    zr::test::RunUntil(
        [&] {
            if (!answer) return false;
            // The backend prints "otp MOBILE CODE" as it sends one.
            std::ifstream log(argv[3]);
            for (std::string line; std::getline(log, line);) {
                if (line.rfind("otp " + mobile + " ", 0) == 0) code = line.substr(line.rfind(' ') + 1);
            }
            return !code.empty();
        },
        30);
    if (!answer || answer->empty() || code.empty()) {
        std::fprintf(stderr, "sign-in: no one-time code came for %s\n", mobile.c_str());
        return 1;
    }
    run.api.SignInWithCode(mobile, "+91", code, [](int status) {
        std::fprintf(stderr, "sign-in: refused with status %d\n", status);
    });
    const bool home = zr::test::RunUntil(
        [&] {
            for (zr::SceneName s : run.ui.scenes) {
                if (s == zr::SceneName::SubjectChapterScreen) return true;
            }
            return false;
        },
        120);
    if (!home || !prefs.SetFloat(zr::SplashScreen::kAppVersionKey, zr::BuildVersionNumber())) {
        std::fprintf(stderr, "sign-in: the home screen was not reached\n");
        for (const auto& e : run.ui.events) std::fprintf(stderr, "  %s\n", e.c_str());
        return 1;
    }
    return 0;
}
