// The analytics service against a real analytics library: the batch API's
// client for Node.js (installed by the test command), sending one call of
// every type. Every one of them is stored.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DevserverFixture.h"

namespace zr::test {
namespace {

namespace fs = std::filesystem;

class DevserverAnalyticsNode : public DevserverTest {};

TEST_F(DevserverAnalyticsNode, EveryCallTypeOfTheLibraryIsStored) {
    // ZR_NODE_MODULES comes from the build, so the folder is fixed at compile time and only looked
    // into here.
    const std::string modules = ZR_NODE_MODULES;
    // A missing library skips the test instead of failing it, so the suite still passes where the
    // package was never installed.
    if (!fs::exists(modules + "/@segment/analytics-node")) {
        GTEST_SKIP() << "the analytics library for Node.js is not installed in " << modules
                     << " (scripts/test installs it)";
    }
    const std::string script = std::string(ZR_DEVSERVER_TEST_SOURCE) + "/analytics-node-client.cjs";
    const std::string ca = server_->config().tls_ca_file;
    const std::string host = server_->config().api_base_url;
    const std::string key = server_->config().analytics_write_key;
    const std::string userId = "node-7";
    const pid_t pid = fork();
    if (pid == 0) {
        // Only the child's environment changes. NODE_PATH lets the script load the library from a
        // folder that is not beside it, and NODE_EXTRA_CA_CERTS makes Node accept the certificate
        // issued by the test server's own CA.
        setenv("NODE_PATH", modules.c_str(), 1);
        setenv("NODE_EXTRA_CA_CERTS", ca.c_str(), 1);
        execlp("node", "node", script.c_str(), host.c_str(), "/analytics/v1/batch", key.c_str(),
               userId.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit leaves without running the exit handlers and
        // stream flushes copied from the test process.
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    // 3000 polls with 10 ms between them give the 30 s of the message below. WNOHANG makes waitpid
    // return 0 while the client still runs.
    for (int i = 0; i < 3000 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(10000);
    }
    // A hung client is killed and then reaped, so no zombie stays behind. `ended` stays false,
    // which makes the next assertion fail.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the client did not finish in 30 s";
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the client failed (127: no node)";

    const std::string basic = "Basic ";
    TestHeaders auth;
    {
        // Base64 of "key:" by the test's own hand, as the library does it.
        static constexpr char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::string text = key + ":";
        std::string out;
        // Three bytes become four characters of six bits each, and a short last group is padded.
        // For "key:" the first group gives "a2V5"; the lone ":" is 0x3A0000, whose top two sextets
        // are 14 and 32, so it gives "Og==".
        for (size_t i = 0; i < text.size(); i += 3) {
            // The step through unsigned char keeps a byte above 127 from being sign-extended over
            // the other bits of n.
            uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << 16;
            if (i + 1 < text.size()) n |= static_cast<uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8;
            if (i + 2 < text.size()) n |= static_cast<unsigned char>(text[i + 2]);
            out += kAlphabet[(n >> 18) & 63];
            out += kAlphabet[(n >> 12) & 63];
            out += i + 1 < text.size() ? kAlphabet[(n >> 6) & 63] : '=';
            out += i + 2 < text.size() ? kAlphabet[n & 63] : '=';
        }
        auth = {{"Authorization", basic + out}};
    }
    // The client has already exited with 0 here, so each type is asked for once, without polling.
    // The filter on userId keeps other users' events out of the answer.
    for (const char* type : {"identify", "track", "page", "screen", "group", "alias"}) {
        auto r = client_->Get("/analytics/v1/_received?userId=" + userId + "&type=" + type, auth);
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(r->status, 200) << r->body;
        EXPECT_NE(r->body.find("\"type\":\"" + std::string(type) + "\""), std::string::npos)
            << type << " was not stored: " << r->body;
    }
}

}  // namespace
}  // namespace zr::test
