/*
 * Finds, reads and checks the settings, and hands back either a complete Config or one error text.
 * FromCommandLine gets the path from Locate and passes it to Load; Load and Parse both end in
 * ParseNamed, which decodes the JSON, resolves tls_ca_file, runs Problems and only then registers
 * the three secrets with the log. Problems does not stop at the first fault: its checks append to
 * one shared list, whose messages are masked before they are returned. Addresses are judged by
 * their text alone, without contacting them.
 */
#include "core/Config.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/json/RecordRead.h"
#include "platform/Log.h"

ZR_INSTANTIATE_FROM_JSON(zr::Config);

namespace zr {

namespace {

namespace fs = std::filesystem;

// The pieces that callers compare. Host and port are checked during the split but not kept.
struct UrlParts {
    std::string scheme;  // lower case
    std::string rest;    // path, query and fragment; empty when there is none
};

// The cast is needed because std::isalnum is undefined for negative values, which a signed char
// can hold.
bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// Splits scheme://host[:port]rest; absent when the text is no such address
// (no scheme, an empty or malformed host, user info, a bad port, spaces).
std::optional<UrlParts> SplitUrl(std::string_view url) {
    // Refuses control characters and spaces anywhere in the text. Without the cast, bytes from
    // 0x80 up would be negative where char is signed and would be refused too; as it is, a path
    // may hold UTF-8.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    }
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) return std::nullopt;
    UrlParts parts;
    // Only letters pass, so a scheme with digits or "+" is refused. Lowering the case lets "HTTPS"
    // match the lower-case scheme that callers compare with.
    for (char c : url.substr(0, sep)) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
        parts.scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    std::string_view after = url.substr(sep + 3);
    // The authority runs to the first of these characters: "host:8443/x?y=1" gives the authority
    // "host:8443" and the rest "/x?y=1". Without one, end is npos and the authority is everything;
    // the next assignment tests for that because substr(npos) would throw.
    const size_t end = after.find_first_of("/?#");
    std::string_view authority = after.substr(0, end);
    parts.rest = end == std::string_view::npos ? "" : std::string(after.substr(end));
    // Looks at the authority only, so an "@" in the path or query is accepted.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view host = authority;
    std::string_view port;
    // A bracketed IPv6 host has colons of its own, so the port is sought only after the "]". For
    // "[::1]:8080", close is 4, the host is "[::1]", the tail ":8080" and the port "8080". A close
    // of 1 means empty brackets. The characters inside are checked, not their arrangement.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        for (char c : authority.substr(1, close - 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                return std::nullopt;
            }
        }
        host = authority.substr(0, close + 1);
        std::string_view tail = authority.substr(close + 1);
        if (!tail.empty()) {
            if (tail.front() != ':') return std::nullopt;
            port = tail.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else {
        // Splits at the first colon. A second one stays in the port text, as in "a:1:2", and is
        // refused by the number check below.
        const size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        if (host.empty() || host.front() == '.' || host.front() == '-') return std::nullopt;
        for (char c : host) {
            if (!IsHostChar(c)) return std::nullopt;
        }
    }
    // An empty port here means that no colon was given, since a colon with nothing after it has
    // already returned. from_chars stops at the first character that is no digit, so the end
    // pointer is compared to refuse "80x"; ec reports overflow, and the range refuses 0, negative
    // numbers and 65536.
    if (!port.empty()) {
        int value = 0;
        const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc() || ptr != port.data() + port.size() || value < 1 || value > 65535) {
            return std::nullopt;
        }
    }
    return parts;
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter
// such as C3 A9 counts once. Malformed sequences are not detected.
size_t CodePoints(std::string_view text) {
    size_t n = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::string Quoted(std::string_view value) {
    // Appended rather than `"\"" + std::string(value)`, which GCC 12 flags
    // with a false -Wrestrict at -O3.
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted.append(1, '"').append(value).append(1, '"');
    return quoted;
}

// Writes into the caller's vector by reference, so that vector must outlive this object. Messages
// keep the order of the checks.
class ProblemList {
  public:
    explicit ProblemList(std::vector<std::string>& out) : out_(out) {}
    void Add(std::string_view key, std::string_view problem) {
        out_.push_back(std::string(key) + ": " + std::string(problem));
    }
    // False (and noted) when the value is empty.
    bool Present(std::string_view key, const std::string& value) {
        if (!value.empty()) return true;
        Add(key, "is missing or not a text");
        return false;
    }

  private:
    std::vector<std::string>& out_;
};

// Adds at most one message per key: an empty value is reported by Present, and any other failure
// by the single message at the end. Each later test runs only while `good` holds, which keeps an
// absent `parts` from being read. With originOnly even a lone "/" after the host fails.
void CheckUrl(ProblemList& problems, std::string_view key, const std::string& value,
              std::string_view scheme, std::string_view expected, bool originOnly = false,
              bool slashAtEnd = false) {
    if (!problems.Present(key, value)) return;
    const auto parts = SplitUrl(value);
    bool good = parts && parts->scheme == scheme;
    if (good && originOnly) good = parts->rest.empty();
    if (good && slashAtEnd) good = value.back() == '/';
    if (!good)
        problems.Add(key,
                     std::string("must be ") + std::string(expected) + ", not " + Quoted(value));
}

// Messages give the expected and the counted length, never the value. For an ASCII secret, other
// characters are ruled out first, so the length compared afterwards is also its length in bytes.
void CheckSecret(ProblemList& problems, std::string_view key, const std::string& value,
                 size_t length, bool ascii) {
    if (!problems.Present(key, value)) return;
    const std::string want = std::to_string(length) + (ascii ? " ASCII characters" : " characters");
    if (ascii && !IsAscii(value)) {
        problems.Add(key, "must be " + want + " (it holds other characters)");
    } else if (CodePoints(value) != length) {
        problems.Add(key,
                     "must be " + want + " (it has " + std::to_string(CodePoints(value)) + ")");
    }
}

// Secret values never leave this file inside a message, even where a setting
// was filled with one by mistake.
std::string WithoutSecrets(std::string message, const Config& config) {
    for (const std::string* secret :
         {&config.request_signing_secret, &config.otp_hash_key, &config.analytics_write_key}) {
        // This also skips an empty secret, which find would match at every position.
        if (secret->size() < 4) continue;  // too short to mask without garbling the text
        // The search resumes after the three asterisks just written, so the mask itself is not
        // matched again.
        for (size_t pos = message.find(*secret); pos != std::string::npos;
             pos = message.find(*secret, pos + 3)) {
            message.replace(pos, secret->size(), "***");
        }
    }
    return message;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += "; ";
        out += p;
    }
    return out;
}

}  // namespace

// The same test as CheckUrl with originOnly, but without a message. The parsed scheme is in lower
// case, so a `scheme` argument with capitals would not match.
bool Config::IsOrigin(std::string_view url, std::string_view scheme) {
    const auto parts = SplitUrl(url);
    return parts && parts->scheme == scheme && parts->rest.empty();
}

std::vector<std::string> Config::Problems(const Config& c) {
    std::vector<std::string> out;
    ProblemList problems(out);
    CheckUrl(problems, "api_base_url", c.api_base_url, "https",
             "an https origin (scheme, host, optional port) without a path or trailing slash",
             /*originOnly=*/true);
    CheckUrl(problems, "leaderboard_url", c.leaderboard_url, "https", "a complete https address");
    CheckUrl(problems, "otp_url", c.otp_url, "https", "a complete https address");
    CheckUrl(problems, "content_assets_base_url", c.content_assets_base_url, "https",
             "an https address ending with \"/\"", false, /*slashAtEnd=*/true);
    CheckSecret(problems, "request_signing_secret", c.request_signing_secret, 19, true);
    CheckSecret(problems, "otp_hash_key", c.otp_hash_key, 16, true);
    // It carries the analytics write key, which must not cross the network in the clear.
    CheckUrl(problems, "analytics_url", c.analytics_url, "https", "an https address");
    CheckSecret(problems, "analytics_write_key", c.analytics_write_key, 32, false);
    // Checked by its ending alone, not split as an address. The "<=" refuses a value that is
    // nothing but "?id=", and it is tested first so that the subtraction cannot wrap below zero.
    if (problems.Present("store_page_url", c.store_page_url)) {
        const std::string_view tail = "?id=";
        const std::string_view v = c.store_page_url;
        if (v.size() <= tail.size() || v.substr(v.size() - tail.size()) != tail) {
            problems.Add("store_page_url",
                         "must be the store's address ending in \"?id=\", not " + Quoted(v));
        }
    }
    // These three need only be present; their form is not checked.
    problems.Present("package_id", c.package_id);
    problems.Present("support_phone", c.support_phone);
    problems.Present("support_email", c.support_email);
    // The scheme must match exactly, so an https address is refused here and in the next check.
    CheckUrl(problems, "connectivity_probe_url", c.connectivity_probe_url, "http",
             "a plain http address");
    CheckUrl(problems, "reachability_url", c.reachability_url, "http", "a plain http address");
    // An empty value means that no extra authority is used. Both tests are needed: the first
    // refuses folders and other non-files, the second a file this process may not open. The
    // error_code form keeps a bad path from throwing. The contents are not examined.
    if (!c.tls_ca_file.empty()) {
        std::error_code ec;
        const bool isFile = fs::is_regular_file(c.tls_ca_file, ec);
        std::ifstream in(c.tls_ca_file, std::ios::binary);
        if (!isFile || !in) {
            problems.Add("tls_ca_file", "cannot read the file " + Quoted(c.tls_ca_file));
        }
    }
    // Runs last, over every message, because CheckUrl quotes the values it refuses. If otp_url
    // holds the same text as otp_hash_key, the message ends in "***" between the quotes.
    for (auto& p : out) p = WithoutSecrets(std::move(p), c);
    return out;
}

namespace {

// `subject` names the source in messages: the file, or "the configuration".
Result<Config> ParseNamed(std::string_view json, const std::string& folder,
                          const std::string& subject) {
    auto read = FromJson<Config>(json);
    if (!read) return Result<Config>::Fail(subject + " is not valid JSON: " + read.error());
    Config config = std::move(read.value());
    // Must come before Problems, which opens the path as it stands and would otherwise look in the
    // process's working folder. With the folder "/etc/app", "ca.pem" becomes "/etc/app/ca.pem". An
    // empty value is left alone, since joining it would make the optional setting look set.
    if (!config.tls_ca_file.empty() && fs::path(config.tls_ca_file).is_relative()) {
        config.tls_ca_file = (fs::path(folder) / config.tls_ca_file).string();
    }
    const auto problems = Config::Problems(config);
    if (!problems.empty())
        return Result<Config>::Fail(subject + " is not valid: " + Join(problems));
    // Reached only after the checks, so the log receives secrets of full length and never an empty
    // text. A refused configuration registers none; its messages rely on the masking in Problems.
    Log::AddSecret(config.request_signing_secret);
    Log::AddSecret(config.otp_hash_key);
    Log::AddSecret(config.analytics_write_key);
    return config;
}

}  // namespace

Result<Config> Config::Parse(std::string_view json, const std::string& folder) {
    return ParseNamed(json, folder, "the configuration");
}

Result<Config> Config::Load(const std::string& path) {
    const std::string where = "configuration file " + Quoted(path);
    std::error_code ec;
    // Tested apart because on some systems a folder opens as a stream without error and fails only
    // when read. A missing path gives false here and is reported by the failed open below.
    if (fs::is_directory(path, ec)) {
        return Result<Config>::Fail(where + " cannot be read: it is a folder");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Result<Config>::Fail(where + " cannot be read: " + std::strerror(errno));
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Result<Config>::Fail(where + " cannot be read");
    // For a bare file name the parent path is empty, so a relative tls_ca_file stays relative to
    // the working folder, which is where the file was found.
    return ParseNamed(text, fs::path(path).parent_path().string(), where);
}

Result<std::string> Config::Locate(const std::vector<std::string>& args,
                                   const char* environmentValue) {
    std::optional<std::string> fromOption;
    // The loop runs to the end, so the last option wins: "--config a --config=b" gives "b".
    // Arguments that are not this option are passed over without an error.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--config") {
            if (i + 1 >= args.size()) {
                return Result<std::string>::Fail("the option --config needs a file path");
            }
            // Advancing i takes the next argument as the path whatever it looks like, so it is not
            // examined as an option itself.
            fromOption = args[++i];
        } else if (arg.substr(0, 9) == "--config=") {
            fromOption = std::string(arg.substr(9));
        } else {
            continue;
        }
        // Checked at each occurrence, so an empty path fails even when a later option gives a good
        // one, and never falls back to the environment variable.
        if (fromOption->empty()) {
            return Result<std::string>::Fail("the option --config needs a file path");
        }
    }
    if (fromOption) return *fromOption;
    // A variable that is set but empty counts as not set.
    if (environmentValue && *environmentValue) return std::string(environmentValue);
    return Result<std::string>::Fail(
        "no configuration file: give --config PATH or set the environment variable " +
        std::string(kEnvironmentVariable));
}

Result<Config> Config::FromCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name. A null entry becomes an empty text, because a
    // std::string must not be built from a null pointer.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    // getenv needs a null-terminated name, which a string_view does not promise in general.
    const std::string variable(kEnvironmentVariable);
    auto path = Locate(args, std::getenv(variable.c_str()));
    if (!path) return Result<Config>::Fail(path.error());
    return Load(*path);
}

}  // namespace zr
