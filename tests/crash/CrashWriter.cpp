// Writes items to the store without end and acknowledges each one on stdout
// once every write for it has returned. Killed by the crash test.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CrashValues.h"
#include "platform/sqlite/SqlitePreferences.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <store file> <first sequence number>\n", argv[0]);
        return 2;
    }
    zr::SqlitePreferences prefs(argv[1]);
    if (!prefs.IsOpen()) return 3;
    for (int64_t i = std::strtoll(argv[2], nullptr, 10);; ++i) {
        bool ok = prefs.SetString(zr::crash::Key(i), zr::crash::Value(i));
        ok = ok && prefs.SetInt("counter", static_cast<int32_t>(i));
        ok = ok && prefs.SetFloat("half", static_cast<float>(i) / 2);
        if (zr::crash::DeletesEarlier(i)) {
            ok = ok && prefs.DeleteKey(zr::crash::Key(zr::crash::DeletedBy(i)));
        }
        if (!ok) return 4;
        // One write(2) of a short line: the acknowledgement is either in the
        // pipe whole or not at all.
        const std::string line = std::to_string(i) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 5;
        }
    }
}
