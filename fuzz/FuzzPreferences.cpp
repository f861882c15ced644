// The preferences store opened on a damaged or hostile file: it must open
// (moving an unusable file aside) or fail cleanly, and once open keep what is
// written to it.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/sqlite/SqlitePreferences.h"

namespace {

// In memory where the system has a tmpfs: the store syncs every write, and
// waiting for a disk would make the fuzzer a hundred times slower without
// checking more (the kill test covers what reaches the disk).
char folderName[64];

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folderName, ignored);
}

std::string Folder() {
    if (folderName[0] == '\0') {
        std::error_code ec;
        std::snprintf(folderName, sizeof folderName, "%s/zr-fuzz-prefs.XXXXXX",
                      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp");
        if (!mkdtemp(folderName)) std::abort();
        std::atexit(RemoveFolder);
    }
    return folderName;
}

// The file, its journal and whatever an earlier input moved aside.
void RemoveAll(const std::string& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

// The store logs every file it moves aside: kept for the report of a failure
// only, as one line per input is noise here.
std::string& Lines() {
    static std::string lines;
    return lines;
}
class QuietSink : public zr::ILogSink {
  public:
    void Write(zr::LogLevel, const std::string& line) override { Lines() += line + "\n"; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every input opens the store afresh: fewer, larger allocations per
    // connection and no counting of them make that several times cheaper
    // under AddressSanitizer; what SQLite does with the file is unchanged.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 512, 256);
    zr::Log::SetSink(std::make_shared<QuietSink>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = Folder();
    RemoveAll(folder);
    Lines().clear();
    const std::string path = folder + "/prefs.db";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    zr::SqlitePreferences prefs(path);
    (void)prefs.GetString("CurrentUserData");
    (void)prefs.GetInt("APP_VERSION");
    (void)prefs.HasKey("k");
    if (!prefs.IsOpen()) return 0;
    if (!prefs.SetString("k", "value")) {
        // A file SQLite may only read (a newer format, say) is read and kept:
        // its writes answer false.
        if (Lines().find(" is read-only\n") != std::string::npos) return 0;
        std::fprintf(stderr, "an open store refused a write\n%s", Lines().c_str());
        std::abort();
    }
    if (prefs.GetString("k") != "value") {
        std::fprintf(stderr, "an open store lost a write\n%s", Lines().c_str());
        std::abort();
    }
    return 0;
}
