// Start-up and configuration, one-time codes, analytics, the plain-HTTP
// probe, and bad input of every kind.

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <signal.h>
#include <simdjson.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "DevserverFixture.h"
#include "core/Config.h"

namespace zr::test {
namespace {

// The application's check of a code (HMAC-MD5 of the code in single quotes,
// lower-case hex), written out here independently of the server.
std::string CodeHash(const std::string& key, const std::string& code) {
    // The quotes are part of what is hashed: for the code 1234 the message is six characters long.
    const std::string message = "'" + code + "'";
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &n);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < n; ++i) {
        // Two digits for each byte keep a leading zero, so 0x0a gives 0a. MD5 makes 16 bytes and
        // the result is therefore 32 characters. The buffer's third place holds the terminating
        // zero.
        std::snprintf(two, sizeof two, "%02x", mac[i]);
        hex += two;
    }
    return hex;
}

std::string Base64(const std::string& text) {
    // Three bytes become four characters, rounded up to a full group: four bytes of text give 4 *
    // (6 / 3) = 8. EVP_EncodeBlock also writes a zero after them, which falls on the string's own
    // terminator.
    std::string out(4 * ((text.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    return out;
}

std::optional<std::string> ReadFileForTest(const std::string& path) {
    // Binary mode keeps the bytes as they are, so two files can be compared exactly. A file that
    // cannot be opened gives no value, which differs from an empty one.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The helpers send code requests and analytics calls without the signed query that other endpoints
// need. The server is shared, so the cases keep apart by using their own mobile numbers and user
// ids.
class DevserverServices : public DevserverTest {
  protected:
    TestResult AskCode(const std::string& mobile) {
        return client_->Post("/send/otp-to-verify-mobile",
                             "{\"user_mobile\":\"" + mobile +
                                 "\",\"country_code\":\"+91\",\"native_app_call\":\"true\"}",
                             "application/json");
    }
    TestHeaders WriteKey(const std::string& key) {
        // HTTP Basic credentials are a name and a password joined by a colon. The write key is the
        // name and the password is empty, so the colon must stay at the end.
        return {{"Authorization", "Basic " + Base64(key + ":")}};
    }
    TestResult Analytics(const std::string& call, const std::string& body,
                              const std::string& key) {
        // `call` is the last part of the path, such as track or batch.
        return client_->Post(("/analytics/v1/" + call).c_str(), WriteKey(key), body,
                             "application/json");
    }
};

TEST_F(DevserverServices, ConfigurationPointsAtTheServerAndKeepsItsSecretsPrivate) {
    const Config& c = server_->config();  // read and checked by the application's own loader
    const std::string api = c.api_base_url;
    EXPECT_EQ(c.leaderboard_url, api + "/leaderboardapp");
    EXPECT_EQ(c.otp_url, api + "/send/otp-to-verify-mobile");
    EXPECT_EQ(c.content_assets_base_url, api + "/assets/");
    EXPECT_EQ(c.analytics_url, api + "/analytics/v1");
    EXPECT_EQ(c.tls_ca_file, server_->DataDir() + "/ca.pem");
    struct stat st {};
    // ASSERT stops the case here if the file is not there, as `st` would hold no real mode to
    // check.
    ASSERT_EQ(stat((server_->DataDir() + "/zozurud.json").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits; 0600 lets the owner read and
    // write and gives others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Both ports are real: the probe answers 204, the reachability page 200.
    auto plain = server_->PlainClient();
    EXPECT_EQ(plain->Get("/generate_204")->status, 204);
    EXPECT_EQ(plain->Get("/")->status, 200);
    EXPECT_EQ(plain->Get("/other")->status, 404);
    EXPECT_NE(server_->HttpPort(), server_->HttpsPort());
}

// Runs two servers one after the other on the same data and compares what the first wrote with
// what the second uses. Both speak the original protocol, so a student can be made from a mobile
// number without a code.
TEST(DevserverStartup, SecondRunReusesKeysSecretsAndRecordsAndCtrlCStopsCleanly) {
    std::string secret;
    std::string ca;
    std::string dir;
    std::string userId;
    std::string statement;
    // Returns how many statements were newly stored, as text, so the same call tells a first
    // insert (1) from a repeated one (0). A failed request gives a word that equals neither.
    const auto insert = [](DevserverProcess& server, const std::string& body) {
        auto client = server.Client();
        auto r = client->Post(server.Signed("/insert-records").c_str(), body, "application/json");
        return r && r->status == 200 ? JsonMember(r->body, "stored") : "failed";
    };
    {
        DevserverProcess first("", kOriginalProtocol);
        ASSERT_TRUE(first.Ready());
        secret = first.config().request_signing_secret;
        ca = *ReadFileForTest(first.DataDir() + "/ca.pem");
        {
            // The inner block closes the client's connection before the server is told to stop.
            auto client = first.Client();
            auto r = client->Post(first.Signed("/user").c_str(), {{"Authorization", "1"}},
                                  "{\"user_mobile\":\"9700000001\"}", "application/json");
            userId = JsonMember(r->body, "id");
        }
        statement =
            ToJson(IslandStatement(userId, "what-is-a-fraction", 77, "01-02-2024 10:00:00"));
        EXPECT_EQ(insert(first, statement), "1");
        // Exit status 0 means that the server handled the signal and ended by itself within the
        // time Stop allows. It has to be down before the copy, so that the database files are not
        // changing while they are read.
        EXPECT_EQ(first.Stop(SIGINT), 0);
        // Keep the folder past this server (which removes its own): copy it.
        dir = first.DataDir() + "-again";
        // Without options this copies the files directly in the folder but no subfolders, so what
        // a second run needs must lie at the top level.
        std::filesystem::copy(first.DataDir(), dir);
    }
    DevserverProcess second(dir, kOriginalProtocol);
    ASSERT_TRUE(second.Ready());
    // A new secret or certificate authority would shut out applications configured from the first
    // run.
    EXPECT_EQ(second.config().request_signing_secret, secret);
    EXPECT_EQ(*ReadFileForTest(dir + "/ca.pem"), ca);
    // The statement is still known: sent again, it is not stored twice.
    EXPECT_EQ(insert(second, statement), "0");
    {
        auto client = second.Client();
        auto r = client->Get(second.Signed("/lrs?verb=COMPLETED&user_id=" + userId).c_str());
        auto history = FromJson<MainSavedData::RootBase>(r->body);
        ASSERT_TRUE(history) << history.error();
        EXPECT_EQ(history->body.size(), 1u);
    }
    EXPECT_EQ(second.Stop(SIGINT), 0);
    // The test made this folder itself and removes it, after the server using it has stopped.
    std::filesystem::remove_all(dir);
}

TEST_F(DevserverServices, OneTimeCodeIsPrintedAndAnsweredAsItsHash) {
    auto r = AskCode("9876500001");
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(JsonMember(r->body, "statusCode"), "200");
    const auto line = server_->TakeLine("otp 9876500001 ");
    ASSERT_TRUE(line);
    // Everything after the prefix is the code, so the length check below also catches extra text
    // on the line.
    const std::string code = line->substr(std::string("otp 9876500001 ").size());
    ASSERT_EQ(code.size(), 4u);
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), ::isdigit));
    // The answer holds the hash and not the code, so the code can be learned from the server's
    // output but not from the response. The expected value comes from this file's own hash
    // function.
    EXPECT_EQ(JsonMember(r->body, "body"), CodeHash(server_->config().otp_hash_key, code));
}

TEST_F(DevserverServices, AtMostFiveCodesPerNumberInTenMinutes) {
    // The number is used in no other case here, so the count starts at zero. The sixth request is
    // the first to be refused.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AskCode("9876500002")->status, 200) << i;
    auto refused = AskCode("9876500002");
    EXPECT_EQ(refused->status, 429);
    EXPECT_FALSE(JsonMember(refused->body, "error").empty());
    EXPECT_EQ(AskCode("9876500003")->status, 200) << "another number is not limited";
    // In turn: a space in the number, no dialling code, a number that is not a string, a body that
    // is not an object, and broken JSON. All get 400 and not 429, so they fail on their form.
    for (const char* body :
         {"{\"user_mobile\":\"98 76\",\"country_code\":\"+91\"}",
          "{\"user_mobile\":\"9876500004\"}", "{\"user_mobile\":98765}", "\"9876500004\"", "{"}) {
        EXPECT_EQ(client_->Post("/send/otp-to-verify-mobile", body, "application/json")->status,
                  400)
            << body;
    }
}

TEST_F(DevserverServices, AnalyticsCallsNeedTheWriteKeyAndAreStoredOncePerMessage) {
    const std::string key = server_->config().analytics_write_key;
    const std::string track =
        "{\"userId\":\"42\",\"event\":\"kriv_home_page_load\",\"properties\":{\"platform\":"
        "\"Linux\"},"
        "\"timestamp\":\"2024-03-05T10:00:00Z\",\"messageId\":\"m-1\"}";
    // The key can come in the header or, for a batch, in the body. These calls try a wrong header,
    // no header at all and a wrong key in the body; the empty batch after them shows that a right
    // key in the body is enough without a header.
    EXPECT_EQ(Analytics("track", track, "wrong-key")->status, 401);
    EXPECT_EQ(client_->Post("/analytics/v1/track", track, "application/json")->status, 401);
    EXPECT_EQ(client_
                  ->Post("/analytics/v1/batch", "{\"writeKey\":\"wrong\",\"batch\":[]}",
                         "application/json")
                  ->status,
              401);
    EXPECT_EQ(client_
                  ->Post("/analytics/v1/batch", "{\"writeKey\":\"" + key + "\",\"batch\":[]}",
                         "application/json")
                  ->status,
              200);
    EXPECT_EQ(Analytics("track", track, key)->status, 200);
    // The repeat has the same messageId and is still answered with 200, so a client that retries
    // sees success. The count at the end shows that it was kept once.
    EXPECT_EQ(Analytics("track", track, key)->status, 200);
    EXPECT_EQ(
        Analytics(
            "identify",
            "{\"userId\":\"42\",\"traits\":{\"board\":\"Sunrise Board\"},\"messageId\":\"m-2\"}",
            key)
            ->status,
        200);
    // The second call has an anonymousId in place of a userId. It is valid, but it does not appear
    // among the calls of user 42.
    EXPECT_EQ(Analytics("batch",
                        "{\"batch\":[{\"type\":\"screen\",\"userId\":\"42\",\"name\":\"kriv_"
                        "profile_page_load\",\"messageId\":\"m-3\"},"
                        "{\"type\":\"track\",\"anonymousId\":\"a-1\",\"event\":\"kriv_get_started_"
                        "cta\",\"messageId\":\"m-4\"}]}",
                        key)
                  ->status,
              200);
    // The second body names neither a userId nor an anonymousId, so it belongs to nobody. Sent
    // alone, a malformed call is refused with 400, unlike one inside a batch.
    const std::pair<const char*, std::string> refused[] = {
        {"track without event", "{\"userId\":\"42\"}"},
        {"nobody", "{\"event\":\"x\"}"},
        {"properties not an object", "{\"userId\":\"42\",\"event\":\"x\",\"properties\":[1]}"},
        {"not JSON", "{\"userId\":"},
    };
    for (const auto& [what, body] : refused) {
        EXPECT_EQ(Analytics("track", body, key)->status, 400) << what;
    }
    // A malformed call of a batch is left out; the others of the batch are kept.
    EXPECT_EQ(Analytics("batch",
                        "{\"batch\":[{\"type\":\"page\",\"userId\":\"7\",\"name\":\"Home\"},"
                        "{\"type\":\"fax\",\"userId\":\"7\"},{\"type\":\"group\",\"userId\":\"7\"},"
                        "{\"type\":\"alias\",\"userId\":\"7\",\"previousId\":\"a-7\"}]}",
                        key)
                  ->status,
              200);
    // User 7 appears in this batch alone, so the mixed batch does not disturb the count for user
    // 42. The group call is missing from the list because it names no group.
    auto kept = client_->Get("/analytics/v1/_received?userId=7", WriteKey(key));
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->body.find("\"type\":\"page\""), std::string::npos) << kept->body;
    EXPECT_NE(kept->body.find("\"type\":\"alias\""), std::string::npos) << kept->body;
    EXPECT_EQ(kept->body.find("\"type\":\"group\""), std::string::npos) << kept->body;

    auto r = client_->Get("/analytics/v1/_received?userId=42", WriteKey(key));
    ASSERT_EQ(r->status, 200);
    // The array refers to memory that the parser owns, so the parser must live as long as the
    // array is used.
    simdjson::dom::parser parser;
    simdjson::dom::array received;
    ASSERT_EQ(parser.parse(r->body)["received"].get_array().get(received), simdjson::SUCCESS);
    EXPECT_EQ(received.size(), 3u) << r->body;  // m-1 once, m-2, m-3
    EXPECT_EQ(client_->Get("/analytics/v1/_received", WriteKey("wrong"))->status, 401);
}

TEST_F(DevserverServices, BadInputGetsAJsonErrorAndTheServerKeepsServing) {
    // Three mebibytes of plain text, which is over the server's body limit. It is not JSON either,
    // so the 413 shows that size is checked before content.
    const std::string huge(3 * 1024 * 1024, 'x');
    // A request is kept as a function and sent when its turn comes. The functions read client_ at
    // that moment, so they pick up the new client that the loop makes after a closed connection.
    struct Case {
        const char* what;
        std::function<TestResult()> send;
        int status;
    };
    const Case cases[] = {
        {"unknown path", [&] { return client_->Get("/no/such/thing"); }, 404},
        {"wrong method", [&] { return client_->Get(server_->Signed("/insert-records").c_str()); },
         405},
        {"wrong method on the leaderboard", [&] { return client_->Get("/leaderboardapp"); }, 405},
        {"malformed statement JSON", [&] { return PostSigned("/insert-records", "{\"actor\":"); },
         400},
        {"statement of the wrong type", [&] { return PostSigned("/insert-records", "\"text\""); },
         400},
        {"body over the limit", [&] { return PostSigned("/insert-records", huge); }, 413},
        {"empty user body",
         [&] {
             return PostSigned("/user", "", {{"Authorization", "1"}});
         },
         400},
        {"binary body",
         [&] {
             // The length is given because the third byte is zero; without it the string would end
             // after two bytes.
             return client_->Post("/leaderboardapp", std::string("\xff\xfe\x00{", 4),
                                  "application/json");
         },
         400},
        {"malformed query escape", [&] { return GetSigned("/lrs?user_id=%zz"); }, 400},
        {"missing query member", [&] { return GetSigned("/lrs?verb=COMPLETED"); }, 400},
    };
    for (const auto& c : cases) {
        auto r = c.send();
        // Stops at a missing answer, since the lines below read the response. It also separates a
        // dropped connection from a wrong status.
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        // Errors from routing, from the size limit and from the handlers all have the same JSON
        // form, so a client needs one way to read them.
        EXPECT_FALSE(JsonMember(r->body, "error").empty()) << c.what << ": " << r->body;
        if (r->status == 413) client_ = server_->Client();  // the server closes that connection
    }
    // After all the bad input, both the plain port and the HTTPS port must still answer a good
    // request.
    EXPECT_EQ(server_->PlainClient()->Get("/generate_204")->status, 204);
    EXPECT_EQ(client_
                  ->Post("/leaderboardapp",
                         "{\"board_id\":\"Sunrise Board\",\"grade_id\":\"VI\",\"numberOfRecords\":"
                         "\"20\",\"school_id\":\"1\",\"user_id\":\"1\"}",
                         "application/json")
                  ->status,
              200);
}

}  // namespace
}  // namespace zr::test
