#pragma once

// The settings given at installation: service addresses, support contacts and
// the three provisioned secrets, in one JSON file. The file is chosen by the
// command-line option --config PATH (or --config=PATH) or, without it, by the
// environment variable ZOZURUD_CONFIG. Every setting is checked when the file
// is read; the secrets are then registered with the log, so no line carries
// them, and no message about a bad setting ever shows a secret's value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json/Record.h"

namespace zr {

struct Config {
    std::string api_base_url;             // https origin, no trailing slash
    std::string leaderboard_url;          // complete https endpoint
    std::string otp_url;                  // complete https endpoint
    std::string content_assets_base_url;  // https, ends with "/"
    std::string request_signing_secret;   // 19 ASCII characters
    std::string otp_hash_key;             // 16 ASCII characters
    std::string analytics_url;
    std::string analytics_write_key;  // 32 characters
    std::string store_page_url;       // ends in "?id="; the package id is appended
    std::string package_id;
    std::string support_phone;
    std::string support_email;
    std::string connectivity_probe_url;  // plain http, answers 204
    std::string reachability_url;        // plain http
    std::string tls_ca_file;  // optional extra certificate authority; resolved after reading
    bool operator==(const Config&) const = default;
    ZR_FIELDS(Config, ZR_F(api_base_url), ZR_F(leaderboard_url), ZR_F(otp_url),
              ZR_F(content_assets_base_url), ZR_F(request_signing_secret), ZR_F(otp_hash_key),
              ZR_F(analytics_url), ZR_F(analytics_write_key), ZR_F(store_page_url),
              ZR_F(package_id), ZR_F(support_phone), ZR_F(support_email),
              ZR_F(connectivity_probe_url), ZR_F(reachability_url), ZR_F(tls_ca_file))

    static constexpr std::string_view kEnvironmentVariable = "ZOZURUD_CONFIG";

    // The configuration file's path: the option wins over the environment
    // variable (`environmentValue`, null when it is not set).
    static Result<std::string> Locate(const std::vector<std::string>& args,
                                      const char* environmentValue);
    // Locate with the process's environment, then Load.
    static Result<Config> FromCommandLine(int argc, const char* const* argv);
    // Reads and checks the file; relative paths in it are relative to its folder.
    static Result<Config> Load(const std::string& path);
    // Reads and checks JSON text; `folder` resolves a relative tls_ca_file.
    static Result<Config> Parse(std::string_view json, const std::string& folder);
    // Every problem of a configuration, each naming its key; empty when valid.
    // tls_ca_file is checked as it stands (already resolved).
    static std::vector<std::string> Problems(const Config& config);
    // True when `url` is scheme://host[:port] of `scheme` (lower case) and
    // nothing more, as api_base_url must be.
    static bool IsOrigin(std::string_view url, std::string_view scheme);
};

}  // namespace zr
