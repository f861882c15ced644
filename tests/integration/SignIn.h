#pragma once

// The sign-in as the sign-in screen makes it, for the tests that start from
// a signed-in student.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <optional>
#include <string>

#include "DevserverProcess.h"
#include "sync/APIHandler.h"

namespace zr::test {

// Asks for a code, reads it from the server's output, and sends it with the
// refresh (or, when the answer carries the code's hash, a server of the
// original protocol, the refresh alone). The refresh's answer then arrives on
// the event loop; false (with a failure added) when no code came.
inline bool StartSignIn(APIHandler& api, DevserverProcess& server, const std::string& identity,
                        const std::string& dialling = "+91") {
    std::optional<std::string> answer;
    api.SendOtpRequest(identity, dialling, [&](bool ok, const std::string& text) {
        answer = ok ? text : std::string();
    });
    QElapsedTimer timer;
    timer.start();
    while (!answer && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!answer || answer->empty()) {
        ADD_FAILURE() << "no answer to the code request for " << identity;
        return false;
    }
    const auto line = server.TakeLine("otp " + identity + " ");
    if (!line) {
        ADD_FAILURE() << "no code printed for " << identity;
        return false;
    }
    if (!JsonMember(*answer, "body").empty()) {
        api.GetAndUpdateUserData(identity, dialling);
    } else {
        api.SignInWithCode(
            identity, dialling, line->substr(line->rfind(' ') + 1), [identity](int status) {
                ADD_FAILURE() << "the sign-in of " << identity << " failed with status " << status;
            });
    }
    return true;
}

}  // namespace zr::test
