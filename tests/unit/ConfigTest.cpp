/*
 * Checks how settings are read from a JSON file, how the path of that file is chosen, and how a
 * version text becomes a number. The fixture gives each test its own temporary folder; ConfigJson
 * builds a complete valid file with one member changed, Write stores it and Config::Load reads it
 * back, while Config::Parse takes the text and a folder directly. A successful load registers its
 * secrets with Log, which outlives the fixture, so TearDown clears them before the next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/AppVersion.h"
#include "core/Config.h"
#include "data/json/JsonObject.h"
#include "platform/Log.h"

using namespace zr;
namespace fs = std::filesystem;

namespace {

// The three lengths, 19, 16 and 32, are pinned by the first test. The bad cases are cut or
// lengthened from these texts, so changing a length here breaks both tests.
const std::string kSigning = "sign-secret-0123456";
const std::string kOtpKey = "otp-hash-key-016";
const std::string kWriteKey = "AnalyticsWriteKey0123456789abcde";

// These names are searched for in error messages. tls_ca_file is the one name that ConfigJson's
// good list does not have, because a file without it still loads.
const std::vector<std::string> kKeys = {
    "api_base_url",           "leaderboard_url",  "otp_url",       "content_assets_base_url",
    "request_signing_secret", "otp_hash_key",     "analytics_url", "analytics_write_key",
    "store_page_url",         "package_id",       "support_phone", "support_email",
    "connectivity_probe_url", "reachability_url", "tls_ca_file"};

// The good file, with one member replaced by `raw` JSON, or dropped when
// `raw` is absent.
std::string ConfigJson(const std::string& changedKey = "",
                       const std::optional<std::string>& raw = std::nullopt) {
    const std::vector<std::pair<std::string, std::string>> good = {
        {"api_base_url", "https://api.example.org"},
        {"leaderboard_url", "https://board.example.org/leaderboard/top"},
        {"otp_url", "https://otp.example.org/send"},
        {"content_assets_base_url", "https://assets.example.org/videos/"},
        {"request_signing_secret", kSigning},
        {"otp_hash_key", kOtpKey},
        {"analytics_url", "https://analytics.example.org/v1"},
        {"analytics_write_key", kWriteKey},
        {"store_page_url", "https://store.example.org/apps/details?id="},
        {"package_id", "org.zozurud.app"},
        {"support_phone", "+911234567890"},
        {"support_email", "help@example.org"},
        {"connectivity_probe_url", "http://probe.example.org/generate_204"},
        {"reachability_url", "http://www.example.org"},
    };
    JsonObject o;
    bool replaced = false;
    for (const auto& [k, v] : good) {
        // Add writes a string value, while AddRaw puts the given JSON in as it stands, so 12345
        // and null reach the parser as a number and a null.
        if (k != changedKey) {
            o.Add(k, v);
        } else if (raw) {
            o.AddRaw(k, *raw);
        }
        replaced |= k == changedKey;
    }
    // A key outside the good list, such as tls_ca_file, is appended here. With the default
    // arguments nothing matches and nothing is appended, so the good file comes out whole.
    if (!replaced && raw) o.AddRaw(changedKey, *raw);
    return o.ToJson();
}

// Nothing is escaped, so the text must hold no quotes or backslashes of its own.
std::string Q(const std::string& text) {
    return "\"" + text + "\"";
}

class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs of the test program apart, and the test name keeps
        // tests apart within one run.
        dir_ = fs::path(::testing::TempDir()) /
               ("zr-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder of the same name, and its files
        // would leak into this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        // Without this, a good load in one test would leave its secrets registered, and a later
        // check that Redact leaves kSigning unchanged would fail.
        Log::ClearSecrets();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is returned. An existing file of that name is overwritten, which lets loops
        // reuse one name.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path dir_;
};

TEST_F(ConfigTest, AGoodFileLoadsAndItsSecretsLeaveNoTraceInTheLog) {
    ASSERT_EQ(kSigning.size(), 19u);
    ASSERT_EQ(kOtpKey.size(), 16u);
    ASSERT_EQ(kWriteKey.size(), 32u);
    auto config = Config::Load(Write("zozurud.json", ConfigJson()));
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->api_base_url, "https://api.example.org");
    EXPECT_EQ(config->request_signing_secret, kSigning);
    // A missing tls_ca_file is no error and reads as an empty string.
    EXPECT_EQ(config->tls_ca_file, "");
    for (const auto& secret : {kSigning, kOtpKey, kWriteKey}) {
        EXPECT_EQ(Log::Redact("key=" + secret), "key=***");
    }
}

TEST_F(ConfigTest, EachBadSettingIsNamedAndNoSecretIsShown) {
    struct Case {
        std::string key;
        std::optional<std::string> raw;  // absent: the key is left out
    };
    const std::vector<Case> cases = {
        {"api_base_url", Q("http://api.example.org")},
        {"api_base_url", Q("https://api.example.org/")},
        {"api_base_url", Q("https://api.example.org/v1")},
        {"api_base_url", Q("https://user@api.example.org")},
        {"api_base_url", Q("https://api.example.org:70000")},
        {"api_base_url", Q("http://" + kSigning)},  // a secret pasted into the wrong field
        {"leaderboard_url", Q("http://board.example.org/top")},
        {"leaderboard_url", Q("board.example.org/top")},
        {"otp_url", Q("https:///send")},
        {"otp_url", std::nullopt},
        {"content_assets_base_url", Q("https://assets.example.org/videos")},
        {"request_signing_secret", Q(kSigning.substr(1))},
        {"request_signing_secret",
         Q(kSigning.substr(2) + "\u00e9")},  // 19 characters, one not ASCII
        {"otp_hash_key", Q(kOtpKey + "x")},
        {"otp_hash_key", std::nullopt},
        {"analytics_write_key", Q(kWriteKey.substr(1))},
        {"analytics_write_key", "12345"},
        {"analytics_url", Q("http://analytics.example.org/v1")},
        {"store_page_url", Q("https://store.example.org/apps/details?id=org.zozurud.app")},
        {"package_id", Q("")},
        {"support_phone", std::nullopt},
        {"support_email", "null"},
        {"connectivity_probe_url", Q("https://probe.example.org/generate_204")},
        {"reachability_url", Q("ftp://www.example.org")},
        {"tls_ca_file", Q("no-such-ca.pem")},
    };
    for (const auto& c : cases) {
        const std::string json = ConfigJson(c.key, c.raw);
        auto config = Config::Load(Write("zozurud.json", json));
        ASSERT_FALSE(config) << json;
        const std::string& message = config.error();
        EXPECT_NE(message.find(c.key + ":"), std::string::npos) << message;
        // The row's own key is skipped; any other name followed by a colon would mean that a valid
        // setting was reported too.
        for (const auto& other : kKeys) {
            if (other == c.key) continue;
            EXPECT_EQ(message.find(other + ":"), std::string::npos) << message;
        }
        // The shortened and lengthened forms are listed as well, because an error that quoted the
        // rejected value would show those and not the good secret.
        for (const auto& secret : {kSigning, kOtpKey, kWriteKey, kSigning.substr(1), kOtpKey + "x",
                                   kWriteKey.substr(1)}) {
            EXPECT_EQ(message.find(secret), std::string::npos) << c.key << ": " << message;
        }
        // In most rows the signing secret is valid and another setting is bad, so this fails if a
        // rejected file leaves the secrets that passed their own check registered.
        EXPECT_EQ(Log::Redact(kSigning), kSigning) << "a bad file registers no secret";
    }
}

TEST_F(ConfigTest, AllProblemsComeInOneMessage) {
    JsonObject o;
    o.Add("api_base_url", "https://api.example.org/");
    o.Add("app_version", "1.4.2");  // no longer a setting: ignored like any unknown key
    auto config = Config::Parse(o.ToJson(), dir_.string());
    ASSERT_FALSE(config);
    for (const auto& key : kKeys) {
        // Fourteen of the fifteen names are expected: api_base_url for its trailing slash and
        // thirteen others because they are missing. Parsing must therefore go on after the first
        // problem.
        const bool bad = key != "tls_ca_file";
        EXPECT_EQ(config.error().find(key + ":") != std::string::npos, bad)
            << key << " in " << config.error();
    }
}

TEST_F(ConfigTest, CertificateAuthorityFileIsFoundBesideTheConfiguration) {
    Write("extra-ca.pem", "-----BEGIN CERTIFICATE-----\n");
    // The bare name is resolved against the folder of the configuration file, not the working
    // directory. The certificate written above is just a header line, so loading must not depend
    // on its contents.
    auto config = Config::Load(Write("zozurud.json", ConfigJson("tls_ca_file", Q("extra-ca.pem"))));
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(fs::path(config->tls_ca_file), dir_ / "extra-ca.pem");

    const std::string absolute = (dir_ / "extra-ca.pem").string();
    // The second argument is the folder for relative names. An absolute path must ignore it, so a
    // folder that was never created does no harm here.
    config = Config::Parse(ConfigJson("tls_ca_file", Q(absolute)), "elsewhere");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->tls_ca_file, absolute);

    // A folder is not a readable certificate file.
    config = Config::Load(Write("zozurud.json", ConfigJson("tls_ca_file", Q("."))));
    // The dot resolves to dir_ itself, which exists, so a check for existence alone would accept
    // it.
    ASSERT_FALSE(config);
    EXPECT_NE(config.error().find("tls_ca_file:"), std::string::npos) << config.error();
}

TEST_F(ConfigTest, UnreadableOrMalformedFilesGiveAClearError) {
    const std::string missing = (dir_ / "absent.json").string();
    auto config = Config::Load(missing);
    ASSERT_FALSE(config);
    EXPECT_NE(config.error().find(missing), std::string::npos) << config.error();
    EXPECT_NE(config.error().find("cannot be read"), std::string::npos) << config.error();

    // The last two texts are well-formed JSON whose top level is not an object; they get the same
    // message as a cut-off or empty file.
    for (const std::string text : {"{\"api_base_url\": ", "", "[1, 2]", "\"text\""}) {
        config = Config::Load(Write("broken.json", text));
        ASSERT_FALSE(config) << text;
        EXPECT_NE(config.error().find("broken.json"), std::string::npos) << config.error();
        EXPECT_NE(config.error().find("not valid JSON"), std::string::npos) << config.error();
    }
}

TEST(ConfigLocation, TheOptionWinsOverTheEnvironmentVariable) {
    struct Case {
        std::vector<std::string> args;
        const char* env;
        std::optional<std::string> expected;  // absent: an error
    };
    // Both spellings of the option work, and the last one wins when it is repeated. An empty
    // environment value counts as unset. An option without a value is an error even when the
    // variable is set, so a mistyped command line does not quietly load another file.
    const std::vector<Case> cases = {
        {{"--config", "a.json"}, "b.json", "a.json"},
        {{"--verbose", "--config=a.json"}, "b.json", "a.json"},
        {{"--config", "a.json", "--config", "c.json"}, nullptr, "c.json"},
        {{"--verbose"}, "b.json", "b.json"},
        {{}, nullptr, std::nullopt},
        {{}, "", std::nullopt},
        {{"--config"}, "b.json", std::nullopt},
        {{"--config="}, "b.json", std::nullopt},
    };
    for (const auto& c : cases) {
        // No file of these names is created, so Locate must choose a path without looking at the
        // disk.
        auto path = Config::Locate(c.args, c.env);
        if (c.expected) {
            ASSERT_TRUE(path) << path.error();
            EXPECT_EQ(*path, *c.expected);
        } else {
            ASSERT_FALSE(path) << *path;
            EXPECT_NE(path.error().find("--config"), std::string::npos) << path.error();
        }
    }
    // With neither source given, the message must name the variable as well as the option, which
    // the loop has checked.
    EXPECT_NE(Config::Locate({}, nullptr).error().find("ZOZURUD_CONFIG"), std::string::npos);
}

TEST_F(ConfigTest, FromCommandLineReadsTheEnvironment) {
    // The two files differ in package_id alone, which tells afterwards which of them was read.
    const std::string fromEnv = Write("env.json", ConfigJson("package_id", Q("org.from.env")));
    const std::string fromOption =
        Write("opt.json", ConfigJson("package_id", Q("org.from.option")));
    ::setenv("ZOZURUD_CONFIG", fromEnv.c_str(), 1);
    const char* plain[] = {"zozurud"};
    auto config = Config::FromCommandLine(1, plain);
    const char* withOption[] = {"zozurud", "--config", fromOption.c_str()};
    // The variable is still set during this call, so the result shows the option winning over it.
    auto optioned = Config::FromCommandLine(3, withOption);
    ::unsetenv("ZOZURUD_CONFIG");
    // A failed ASSERT leaves the test at once, so these checks come after unsetenv; otherwise the
    // variable could stay set for later tests.
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->package_id, "org.from.env");
    ASSERT_TRUE(optioned) << optioned.error();
    EXPECT_EQ(optioned->package_id, "org.from.option");
}

TEST(ConfigVersion, NumberIsTheTextFromItsThirdCharacterOn) {
    struct Case {
        const char* text;
        std::optional<float> number;
    };
    // The first two characters are dropped and the rest is read as a number: "1.4.2" leaves "4.2",
    // "3.10" leaves "10", and "10.5" leaves ".5", which is 0.5. One trailing point is accepted. An
    // empty rest, a second point, a sign, an exponent, a space or a letter gives no number.
    const std::vector<Case> cases = {
        {"1.4.2", 4.2f},        {"2.0", 0.0f},           {"1.4", 4.0f},
        {"3.10", 10.0f},        {"10.5", 0.5f},          {"1.4.", 4.0f},
        {"1.", std::nullopt},   {"12", std::nullopt},    {"1.4.2.1", std::nullopt},
        {"1.-4", std::nullopt}, {"1.4e2", std::nullopt}, {"1. 4", std::nullopt},
        {"1.x", std::nullopt},  {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto n = VersionNumberOf(c.text);
        // This has to be an ASSERT: past it both sides hold a number or neither does, so reading
        // *c.number below is valid.
        ASSERT_EQ(n.has_value(), c.number.has_value()) << c.text;
        if (n) {
            EXPECT_FLOAT_EQ(*n, *c.number) << c.text;
        }
    }
    // The build's own version is the one compared at start-up.
    ASSERT_TRUE(VersionNumberOf(BuildVersionText())) << BuildVersionText();
    EXPECT_FLOAT_EQ(BuildVersionNumber(), *VersionNumberOf(BuildVersionText()));
}

}  // namespace
