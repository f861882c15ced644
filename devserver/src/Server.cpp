/*
 * Starts and stops one process that answers on an HTTPS port and a plain-HTTP port. Start builds
 * the parts in dependency order: secrets and certificate, store, syllabus, listening ports, sample
 * students, progress cache, then the services, which register their paths on the HTTPS router.
 * They share one Context that is filled in along the way, so a field has to be set before the code
 * that reads it. The application's configuration is written near the end, because it holds the
 * port numbers really bound, and serving starts after that.
 */
#include "Server.h"

#include <algorithm>
#include <ctime>
#include <thread>
#include <iostream>
#include <stdexcept>

#include "Analytics.h"
#include "Assessments.h"
#include "Assets.h"
#include "Feed.h"
#include "Homework.h"
#include "Json.h"
#include "Leaderboard.h"
#include "Lrs.h"
#include "Otp.h"
#include "Seed.h"
#include "StatementWriter.h"
#include "Users.h"
#include "core/Config.h"

namespace zr::devserver {

namespace {

constexpr const char* kAnalyticsPath = "/analytics/v1";

// These hosts mean every interface: they can be listened on, but no certificate or URL can
// usefully name them.
bool IsWildcard(const std::string& host) {
    return host == "0.0.0.0" || host == "::";
}

// The host as written in a URL.
std::string UrlHost(const std::string& host) {
    if (IsWildcard(host)) return "127.0.0.1";
    // An IPv6 address needs brackets, or its colons would run into the port: "::1" becomes
    // "[::1]".
    if (host.find(':') != std::string::npos) return "[" + host + "]";
    return host;
}

}  // namespace

std::optional<PublicAddress> ParsePublicAddress(std::string_view text, std::string_view scheme) {
    const std::string prefix = std::string(scheme) + "://";
    if (text.ends_with('/')) text.remove_suffix(1);
    // The prefix as well, since the check takes the scheme in any case.
    if (!text.starts_with(prefix) || !Config::IsOrigin(text, scheme)) return std::nullopt;
    std::string_view host = text.substr(prefix.size());
    if (host.starts_with('[')) {
        // In "[::1]:8443" the bracket closes at 4, so three characters from 1 on are kept: "::1".
        host = host.substr(1, host.find(']') - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return PublicAddress{std::string(text), std::string(host)};
}

DevServer::DevServer(ServerOptions options) : options_(std::move(options)) {}

// The services are declared after http_ and so are destroyed before it; serving has to end while
// the handlers' objects still exist.
DevServer::~DevServer() {
    Stop();
}

void DevServer::Start() {
    DataDir dir(options_.dataDir);
    // Held while the secrets and the certificate are loaded or made. The optional lets it go
    // before the store is opened, and an exception releases it too.
    std::optional<DataDir::CreationLock> creating(std::in_place, dir);
    context_.secrets = dir.LoadOrCreateSecrets();
    context_.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    context_.output = &output_;

    std::vector<std::string> names = {"127.0.0.1", "localhost"};
    if (!IsWildcard(options_.host) && options_.host != names[0] && options_.host != names[1]) {
        names.push_back(options_.host);
    }
    // nginx in front ends the students' TLS with this certificate.
    const auto publicAddress = ParsePublicAddress(options_.publicAddress, "https");
    // An address that was given but does not parse stops the start, instead of quietly falling
    // back to the process's own port.
    if (!options_.publicAddress.empty() && !publicAddress) {
        throw std::runtime_error("not an https://host[:port] address: " + options_.publicAddress);
    }
    if (publicAddress &&
        std::find(names.begin(), names.end(), publicAddress->host) == names.end()) {
        names.push_back(publicAddress->host);
    }
    tls_ = PrepareTls(dir, names);
    creating.reset();
    store_ = OpenStore(options_.database, dir.File("devserver.db"));
    syllabus_ = std::make_unique<Syllabus>(Syllabus::Load(options_.syllabusDir, warnings_));
    context_.store = store_.get();
    context_.syllabus = syllabus_.get();
    auth_ = store_->OpenAuth();
    context_.auth = auth_.get();
    context_.compat = options_.compat;
    context_.codeRules.overall = options_.otpOverallLimit;
    // The test clock moves this time only; context_.now, which also stamps the seeded data, stays
    // real.
    context_.rulesNow = [this] { return context_.now() + clockOffset_.load(); };

    tlsContext_ =
        std::make_unique<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
    if (!ConfigureServerContext(*tlsContext_->native_handle(), tls_)) {
        throw std::runtime_error("the TLS server could not be set up");
    }
    HttpLimits limits;
    limits.maxBodyBytes = options_.maxBodyBytes;
    limits.maxConnections = options_.maxConnections;
    // A few threads read and write for every connection, whatever their number.
    const int ioThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    http_ = std::make_unique<HttpServer>(ioThreads, options_.threads, limits, options_.log);
    // Listening comes before the services are built because a port of 0 gets its number only now,
    // and the addresses below need it. The routers are still empty and must be filled before
    // http_->Start().
    const int httpsPort = http_->Listen(options_.host, options_.port, apiRouter_, tlsContext_.get());
    const int httpPort = http_->Listen(options_.host, options_.httpPort, probeRouter_, nullptr);

    const std::string host = UrlHost(options_.host);
    context_.apiBase = "https://" + host + ":" + std::to_string(httpsPort);
    // What the application is given, in its configuration and in the
    // addresses of pictures in answers.
    const std::string publicBase = publicAddress ? publicAddress->origin : context_.apiBase;
    context_.assetsBase = publicBase + "/assets/";
    std::string plainBase = "http://" + host + ":" + std::to_string(httpPort);
    if (!options_.publicProbeAddress.empty()) {
        const auto probe = ParsePublicAddress(options_.publicProbeAddress, "http");
        if (!probe) {
            throw std::runtime_error("not an http://host[:port] address: " +
                                     options_.publicProbeAddress);
        }
        plainBase = probe->origin;
    }

    // Seeding writes to the store directly, so it has to come before the progress cache is built
    // and warmed.
    SeedSchool(*store_, *syllabus_, context_.now());
    IssueLoginCodes(*auth_, context_.now());
    progress_ = std::make_unique<ProgressCache>(*syllabus_, *store_);
    progress_->WarmAll();

    // The services keep to the declaration order in the header: what they are handed here,
    // progress_ and writer_, is declared before them and outlives them.
    users_ = std::make_unique<Users>(context_, *progress_);
    writer_ = std::make_unique<StatementWriter>(*store_, *progress_, context_.now);
    lrs_ = std::make_unique<Lrs>(context_, *store_, *writer_);
    feed_ = std::make_unique<Feed>(context_);
    homework_ = std::make_unique<Homework>(context_);
    assessments_ = std::make_unique<Assessments>(context_, options_.quizFile, warnings_);
    leaderboard_ = std::make_unique<Leaderboard>(context_, *progress_);
    otp_ = std::make_unique<OtpService>(context_);
    analytics_ = std::make_unique<Analytics>(context_, kAnalyticsPath);
    assets_ = std::make_unique<Assets>(context_, options_.videoDir, warnings_);
    users_->Register(apiRouter_);
    lrs_->Register(apiRouter_);
    feed_->Register(apiRouter_);
    homework_->Register(apiRouter_);
    assessments_->Register(apiRouter_);
    leaderboard_->Register(apiRouter_);
    otp_->Register(apiRouter_);
    analytics_->Register(apiRouter_);
    assets_->Register(apiRouter_);
    apiRouter_.SetSignatureCheck(
        [this](const auto& req, auto& res) { return CheckSignature(context_, req, res); });
    Assets::RegisterProbe(probeRouter_);
    if (options_.testClock) {
        // For tests of expiry and locks: {"advance": seconds}, loopback only.
        apiRouter_.Add("POST", "/_test/clock", [this](const Request& req, Response& res) {
            if (!IsLoopback(req)) return SendError(res, 404, "no such path: " + req.path);
            JsonDocument doc;
            std::string error;
            dom::object body;
            if (!doc.ParseObject(req.body, body, error)) return SendError(res, 400, error);
            Members m(body, "body");
            const auto advance = m.Integer("advance", true);
            // m.ok() is tested first because advance may hold no value otherwise. An advance of 0
            // is accepted and just reports the offset.
            if (!m.ok() || *advance < 0) return SendError(res, 400, "advance: seconds, not negative");
            clockOffset_ += *advance;
            SendJson(res, 200, "{\"offset\":" + std::to_string(clockOffset_.load()) + "}");
        });
    }

    Config config;
    config.api_base_url = publicBase;
    config.leaderboard_url = publicBase + "/leaderboardapp";
    config.otp_url = publicBase + "/send/otp-to-verify-mobile";
    config.content_assets_base_url = context_.assetsBase;
    config.request_signing_secret = context_.secrets.request_signing_secret;
    config.otp_hash_key = context_.secrets.otp_hash_key;
    // The same constant the Analytics service was given, so the address written and the path
    // served cannot drift apart.
    config.analytics_url = publicBase + kAnalyticsPath;
    config.analytics_write_key = context_.secrets.analytics_write_key;
    config.store_page_url = publicBase + "/store/details?id=";
    config.package_id = "org.zozurud.app";
    config.support_phone = "+911800000000";
    config.support_email = "support@zozurud.example";
    config.connectivity_probe_url = plainBase + "/generate_204";
    config.reachability_url = plainBase + "/";
    config.tls_ca_file = "ca.pem";
    // The application gets the bare name "ca.pem", while the check runs on a copy with the path
    // this process uses for that file. A problem throws before anything is written.
    Config checked = config;
    checked.tls_ca_file = tls_.caFile;
    if (const auto problems = Config::Problems(checked); !problems.empty()) {
        throw std::runtime_error("the configuration written would not be valid: " +
                                 problems.front());
    }
    dir.WriteAppConfig(config);

    http_->Start();
}

// http_ is null if Start never ran or threw early. After an explicit Stop the destructor calls
// this again, so HttpServer::Stop has to bear a second call.
void DevServer::Stop() {
    if (http_) http_->Stop();
}

}  // namespace zr::devserver
