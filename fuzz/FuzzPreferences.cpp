// The preferences store opened on a damaged or hostile file: it must open
// (moving an unusable file aside) or fail cleanly, and once open keep what is
// written to it.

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

std::string Folder() {
    static std::string folder = [] {
        char name[] = "/tmp/zr-fuzz-prefs.XXXXXX";
        if (!mkdtemp(name)) std::abort();
        return std::string(name);
    }();
    return folder;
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
    if (!prefs.SetString("k", "value") || prefs.GetString("k") != "value") {
        std::fprintf(stderr, "an open store lost a write\n%s", Lines().c_str());
        std::abort();
    }
    return 0;
}
