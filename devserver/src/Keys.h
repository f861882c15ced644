#pragma once

// The data folder: the provisioned secrets (created once with fresh random
// values, then reused), the application's configuration file pointing at this
// server, and file helpers that never leave a half-written file behind.

#include <optional>
#include <string>
#include <string_view>

#include "core/Config.h"

namespace zr::devserver {

struct Secrets {
    std::string request_signing_secret;  // 19 letters and digits
    std::string otp_hash_key;            // 16
    std::string analytics_write_key;     // 32
};

// `length` random ASCII letters and digits from the system's secure source.
std::string RandomText(size_t length);
// `count` random decimal digits.
std::string RandomDigits(size_t count);

std::optional<std::string> ReadFile(const std::string& path);
// Writes a sibling temporary file with `mode` and renames it over `path`.
void WriteFileAtomically(const std::string& path, std::string_view content, unsigned mode);

class DataDir {
  public:
    // Creates the folder (owner only) when it does not exist; throws on failure.
    explicit DataDir(std::string path);

    const std::string& Root() const { return root_; }
    std::string File(std::string_view name) const;

    // The secrets of DIR/secrets.json, created on first use. A damaged file
    // is an error rather than silently replaced, because the application's
    // configuration may still hold the old values.
    Secrets LoadOrCreateSecrets() const;

    // DIR/zozurud.json, owner-readable only since it holds the secrets.
    void WriteAppConfig(const Config& config) const;

    // Held while the secrets and certificates are read or made, so that
    // processes started together on an empty folder make one set: the first
    // makes it, the others wait and then read it. The lock ends with the
    // process, however it ends.
    class CreationLock {
      public:
        explicit CreationLock(const DataDir& dir);
        ~CreationLock();
        CreationLock(const CreationLock&) = delete;
        CreationLock& operator=(const CreationLock&) = delete;

      private:
        int fd_ = -1;
    };

  private:
    std::string root_;
};

}  // namespace zr::devserver
