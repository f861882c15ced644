/*
 * Makes random text, reads and replaces whole files, and keeps a data folder with secrets, a
 * configuration file and a lock file. Secrets already in the folder are read back and checked;
 * otherwise they are drawn from OpenSSL's random source and written before they are returned.
 * Secrets and configuration go through the same atomic write, so a reader finds either the old
 * content or the new. Loading the secrets does not take the creation lock itself: the caller holds
 * it around the call.
 */
#include "Keys.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "Json.h"

namespace zr::devserver {

namespace {

namespace fs = std::filesystem;

// Uniform choice from `alphabet` (at most 256 symbols) by rejection sampling.
std::string RandomFrom(std::string_view alphabet, size_t length) {
    // The largest multiple of the alphabet's size within 256; bytes from there on are thrown away.
    // With 62 symbols the limit is 248: keeping 248 to 255 would give the first eight symbols five
    // byte values each and the rest four. The alphabet must not be empty, as its size is a
    // divisor.
    const unsigned limit = 256 - 256 % static_cast<unsigned>(alphabet.size());
    std::string out;
    unsigned char buffer[64];
    while (out.size() < length) {
        if (RAND_bytes(buffer, sizeof buffer) != 1) {
            throw std::runtime_error("the system's random source failed");
        }
        for (const unsigned char b : buffer) {
            if (b < limit && out.size() < length) out.push_back(alphabet[b % alphabet.size()]);
        }
    }
    return out;
}

// Compares ASCII ranges, so the locale has no say. An empty string passes, which is why lengths
// are checked apart.
bool AllAlnum(std::string_view s) {
    for (const char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string RandomText(size_t length) {
    return RandomFrom("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", length);
}

std::string RandomDigits(size_t count) {
    return RandomFrom("0123456789", count);
}

// Absent stands for a file that cannot be opened as well as for a read error; an empty file gives
// an empty string.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

void WriteFileAtomically(const std::string& path, std::string_view content, unsigned mode) {
    const std::string temp = path + ".tmp-" + RandomText(8);
    // O_EXCL refuses a name that is already there, so two writers never share a temporary file. It
    // is a sibling because rename replaces a file in one step only within one file system.
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    size_t done = 0;
    bool ok = true;
    while (done < content.size()) {
        // A write may take only part of the content or be interrupted by a signal; the loop goes
        // on from what is done.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The mode is set again in case the umask took bits away from a public file.
    ok = ok && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ::fsync(fd) == 0;
    // Kept now, since close may change errno. Below, ok still being true means that rename failed
    // and errno is its own.
    const int saved = errno;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(ok ? errno : saved);
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot write " + path + ": " + reason);
    }
}

DataDir::DataDir(std::string path) : root_(std::move(path)) {
    std::error_code ec;
    if (!fs::exists(root_, ec)) {
        fs::create_directories(root_, ec);
        if (ec)
            throw std::runtime_error("cannot create the data folder " + root_ + ": " +
                                     ec.message());
        fs::permissions(root_, fs::perms::owner_all, ec);
    }
    if (!fs::is_directory(root_, ec)) throw std::runtime_error(root_ + " is not a folder");
}

std::string DataDir::File(std::string_view name) const {
    return (fs::path(root_) / std::string(name)).string();
}

Secrets DataDir::LoadOrCreateSecrets() const {
    const std::string path = File("secrets.json");
    if (const auto text = ReadFile(path)) {
        const std::string damaged = path + " is damaged; delete it to create new secrets";
        JsonDocument doc;
        std::string error;
        dom::object object;
        if (!doc.Parse(*text, error) || doc.Root().get_object().get(object) != simdjson::SUCCESS) {
            throw std::runtime_error(damaged);
        }
        Members m(object, "secrets");
        Secrets s;
        s.request_signing_secret = m.String("request_signing_secret", true).value_or("");
        s.otp_hash_key = m.String("otp_hash_key", true).value_or("");
        s.analytics_write_key = m.String("analytics_write_key", true).value_or("");
        // The lengths must match those drawn below, or a file written by this method would be
        // refused at the next start.
        if (!m.ok() || s.request_signing_secret.size() != 19 || s.otp_hash_key.size() != 16 ||
            s.analytics_write_key.size() != 32 || !AllAlnum(s.request_signing_secret) ||
            !AllAlnum(s.otp_hash_key) || !AllAlnum(s.analytics_write_key)) {
            throw std::runtime_error(damaged);
        }
        return s;
    }
    Secrets s{RandomText(19), RandomText(16), RandomText(32)};
    const std::string json = "{\n  \"request_signing_secret\": " + Quote(s.request_signing_secret) +
                             ",\n  \"otp_hash_key\": " + Quote(s.otp_hash_key) +
                             ",\n  \"analytics_write_key\": " + Quote(s.analytics_write_key) +
                             "\n}\n";
    WriteFileAtomically(path, json, 0600);
    return s;
}

DataDir::CreationLock::CreationLock(const DataDir& dir) {
    const std::string path = dir.File("creation.lock");
    // Close-on-exec keeps a child program from inheriting the descriptor, which would hold the
    // lock longer than this object does.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const std::string reason = std::strerror(errno);
        ::close(fd_);
        throw std::runtime_error("cannot lock " + path + ": " + reason);
    }
}

DataDir::CreationLock::~CreationLock() {
    ::close(fd_);  // releases the lock
}

void DataDir::WriteAppConfig(const Config& config) const {
    // One member per line, in the record's order, so the file is easy to read.
    std::string json = "{";
    bool first = true;
    // Folds over the tuple of fields. The comma operators run left to right, so the first field
    // gets no comma before it and each later one does.
    std::apply(
        [&](const auto&... field) {
            ((json += (first ? "\n  " : ",\n  "), first = false, json += Quote(field.key),
              json += ": ", json += Quote(config.*(field.member))),
             ...);
        },
        Config::Fields());
    json += "\n}\n";
    WriteFileAtomically(File("zozurud.json"), json, 0600);
}

}  // namespace zr::devserver
