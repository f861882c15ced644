/*
 * Checks the probe's verdict against a local server, one fresh server and probe per case: 204 and
 * 200 count as reachable, while a redirect, a 503 and silence do not.
 */
#include <gtest/gtest.h>

#include <optional>

#include "LocalServer.h"
#include "platform/qt/QtConnectivityProbe.h"

namespace zr {
namespace {

using test::LocalServer;
using test::RunUntil;

TEST(QtConnectivityProbeTest, ReachableOnlyOnASuccessAnswer) {
    struct Case {
        std::string reply;
        bool reachable;
    };
    const Case cases[] = {
        {LocalServer::Reply(204, "No Content"), true},
        {LocalServer::Reply(200, "OK", "fine"), true},
        // A captive portal's redirect must not count as being online.
        {LocalServer::Reply(302, "Found", "", "Location: http://127.0.0.1:1/login\r\n"), false},
        {LocalServer::Reply(503, "Service Unavailable"), false},
        {"", false},  // silent server: the time limit answers
    };
    for (const auto& c : cases) {
        LocalServer server([&](const LocalServer::Received&) { return c.reply; });
        // The 300 ms limit is far below RunUntil's 5 seconds, so the silent case ends through the
        // probe's own timeout and still delivers false.
        QtConnectivityProbe probe(server.Url("/generate_204"), 300);
        std::optional<bool> result;
        probe.Probe([&](bool ok) { result = ok; });
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); })) << c.reply;
        EXPECT_EQ(*result, c.reachable) << c.reply;
    }
}

}  // namespace
}  // namespace zr
