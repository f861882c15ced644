/*
 * Exercises SqlitePreferences on real files in a temporary folder made for each test. Most tests
 * write through one store object, let its scope end so that the file is closed, and then open a
 * second object to see what reached the disk. Damage is done from outside, by raw file writes or a
 * plain sqlite3 connection, while no store is open. The outcome is judged by the values read back,
 * the captured log lines, and whether files with ".corrupt-" in their names appeared beside the
 * store.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/sqlite/SqlitePreferences.h"

using namespace zr;
namespace fs = std::filesystem;

namespace {

// Keeps log lines in memory so that tests can look for a message by a part of its text; the level
// is dropped.
class RecordingSink : public ILogSink {
  public:
    void Write(LogLevel, const std::string& line) override { lines.push_back(line); }
    bool Contains(std::string_view part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// A file that cannot be opened reads as an empty string, so callers that depend on the content
// check for emptiness first.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes can
// be read back at once.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Matches on the name alone, so a main file and its log that were moved aside count as two. The
// order is whatever the directory gives.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
            out.push_back(e.path());
        }
    }
    return out;
}

// Makes a file unwritable for this process: by its mode for an ordinary user,
// by the immutable attribute for root, who ignores modes. False when neither
// is possible here.
bool SetReadOnly(const fs::path& p, bool readOnly) {
    if (geteuid() != 0) {
        fs::permissions(
            p, readOnly ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
        return true;
    }
    // Reading access is enough to change the attributes, and an immutable file could not be opened
    // for writing when the flag has to be cleared again.
    const int fd = open(p.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Only the immutable bit changes; the other attributes are written back as they were read.
    flags = readOnly ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

class SqlitePreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zr-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so after this call the string holds the name
        // of the folder that was made.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        db_ = dir_ / "prefs.db";
        sink_ = std::make_shared<RecordingSink>();
        // Installed before a test opens its store, so messages logged during opening are captured
        // too.
        Log::SetSink(sink_);
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        std::error_code ec;
        // An immutable file cannot be deleted even by root, so the flag has to go before the
        // folder can. The error_code overloads keep file system failures here from throwing.
        if (fs::exists(db_, ec)) SetReadOnly(db_, false);  // after a failed read-only case
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path db_;
    std::shared_ptr<RecordingSink> sink_;
};

TEST_F(SqlitePreferencesTest, EachValueIsReadOnlyWithItsOwnType) {
    SqlitePreferences p(db_.string());
    ASSERT_TRUE(p.IsOpen());
    ASSERT_TRUE(p.SetString("s", "text"));
    ASSERT_TRUE(p.SetInt("i", -7));
    ASSERT_TRUE(p.SetFloat("f", 2.5f));

    EXPECT_EQ(p.GetString("s"), "text");
    EXPECT_EQ(p.GetInt("s"), std::nullopt);
    EXPECT_EQ(p.GetFloat("s"), std::nullopt);
    EXPECT_EQ(p.GetInt("i"), -7);
    EXPECT_EQ(p.GetString("i"), std::nullopt);
    EXPECT_EQ(p.GetFloat("i"), std::nullopt);
    EXPECT_EQ(p.GetFloat("f"), 2.5f);
    EXPECT_EQ(p.GetString("f"), std::nullopt);
    EXPECT_EQ(p.GetInt("f"), std::nullopt);
    EXPECT_EQ(p.GetInt("i", 3), -7);
    // The fallback also covers a key that exists with another type: "f" holds 2.5 as a float, so
    // asking for an integer gives 3, not 2.
    EXPECT_EQ(p.GetInt("f", 3), 3);
    EXPECT_EQ(p.GetString("nothing", "fallback"), "fallback");
    for (const char* key : {"s", "i", "f"}) EXPECT_TRUE(p.HasKey(key)) << key;
    EXPECT_FALSE(p.HasKey("nothing"));

    // Overwriting with another type replaces the value and its type.
    ASSERT_TRUE(p.SetInt("s", 1));
    EXPECT_EQ(p.GetString("s"), std::nullopt);
    EXPECT_EQ(p.GetInt("s"), 1);
    ASSERT_TRUE(p.SetString("s", "again"));
    EXPECT_EQ(p.GetString("s"), "again");
    EXPECT_EQ(p.GetInt("s"), std::nullopt);
}

TEST_F(SqlitePreferencesTest, ValuesAndKeysSurviveExactlyAcrossReopen) {
    std::string large(6 * 1024 * 1024, '\0');
    // The letter moves on by 15 places each step (7919 % 26), giving a, p, e and so on, and
    // repeats only after 26 bytes. A piece lost or shifted by any length that is not a multiple of
    // 26 therefore shows up in the comparison.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i * 7919 % 26);
    // Strings with a zero byte inside need an explicit length, since building from a plain literal
    // would stop at that byte. The quotes and the SQL text check that keys are handled as data and
    // not as part of a statement.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"large", large},
        {"bytes", std::string("a\0b\xff\xfe\"'\n", 8)},
        {"it's \"quoted\"", "x"},
        {"'); DROP TABLE prefs; --", "y"},
        {"9876543210कक्षा Chapter", "हिन्दी"},
        {"", "empty key"},
        {std::string("nul\0key", 7), "z"},
    };
    const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::quiet_NaN()};
    const int32_t ints[] = {0, INT32_MIN, INT32_MAX};
    {
        SqlitePreferences p(db_.string());
        for (const auto& [k, v] : strings) ASSERT_TRUE(p.SetString(k, v)) << k;
        for (size_t i = 0; i < std::size(floats); ++i) {
            ASSERT_TRUE(p.SetFloat("f" + std::to_string(i), floats[i]));
        }
        for (size_t i = 0; i < std::size(ints); ++i) {
            ASSERT_TRUE(p.SetInt("i" + std::to_string(i), ints[i]));
        }
    }
    // The first store has been destroyed by now, so these reads come from the file and not from
    // anything the writer held in memory.
    SqlitePreferences p(db_.string());
    for (const auto& [k, v] : strings) {
        auto got = p.GetString(k);
        ASSERT_TRUE(got.has_value()) << k;
        EXPECT_TRUE(*got == v) << k << ": " << got->size() << " bytes";
    }
    EXPECT_TRUE(p.HasKey(std::string("nul\0key", 7)));
    // A key cut at its zero byte would have been stored as "nul", so this name must stay unknown.
    EXPECT_FALSE(p.HasKey("nul"));
    for (size_t i = 0; i < std::size(floats); ++i) {
        auto got = p.GetFloat("f" + std::to_string(i));
        ASSERT_TRUE(got.has_value()) << i;
        // Compares bits because == would not do: NaN is unequal to itself, and -0.0 equals 0.0
        // even if the sign was lost.
        EXPECT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(floats[i])) << i;
    }
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(p.GetInt("i" + std::to_string(i)), ints[i]);
    // Unusual content must not be mistaken for damage.
    EXPECT_TRUE(AsideFiles(dir_).empty());
}

// The store holds the student's token: its files are the owner's alone, also
// one made by an older version with the umask.
TEST_F(SqlitePreferencesTest, TheFilesAreTheOwnersAlone) {
    // An empty file that others may read stands in the way before the store opens; it has to be
    // adopted and its mode narrowed.
    WriteFile(db_, "");
    fs::permissions(db_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
    {
        SqlitePreferences p(db_.string());
        ASSERT_TRUE(p.SetString("CurrentUserToken", "secret"));
    }
    const fs::path fresh = dir_ / "fresh.db";
    {
        SqlitePreferences p(fresh.string());
        ASSERT_TRUE(p.SetString("CurrentUserToken", "secret"));
    }
    const auto others = fs::perms::group_all | fs::perms::others_all;
    // Looks at everything left in the folder, not just the two databases. The mask keeps only
    // group and other bits: mode 0600 leaves none and passes, 0640 leaves group read and fails.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.status().permissions() & others, fs::perms::none) << entry.path();
    }
}

TEST_F(SqlitePreferencesTest, DeleteKeyAndDeleteAll) {
    {
        SqlitePreferences p(db_.string());
        ASSERT_TRUE(p.SetString("a", "1"));
        ASSERT_TRUE(p.SetInt("b", 2));
        ASSERT_TRUE(p.SetFloat("c", 3));
        EXPECT_TRUE(p.DeleteKey("a"));
        EXPECT_TRUE(p.DeleteKey("a"));  // already absent: still a success
        EXPECT_FALSE(p.HasKey("a"));
        EXPECT_EQ(p.GetString("a"), std::nullopt);
        EXPECT_EQ(p.GetInt("b"), 2);
    }
    {
        SqlitePreferences p(db_.string());
        EXPECT_FALSE(p.HasKey("a"));
        EXPECT_TRUE(p.HasKey("b"));
        EXPECT_TRUE(p.DeleteAll());
        EXPECT_FALSE(p.HasKey("b"));
        EXPECT_FALSE(p.HasKey("c"));
        // A write right after the wipe shows that the table is still usable, and the reopen below
        // shows that both the wipe and this value lasted.
        ASSERT_TRUE(p.SetString("after", "wipe"));
    }
    SqlitePreferences p(db_.string());
    EXPECT_FALSE(p.HasKey("b"));
    EXPECT_EQ(p.GetString("after"), "wipe");
}

TEST_F(SqlitePreferencesTest, KeysAreListedAndAllButSomeAreDeletedDurably) {
    {
        SqlitePreferences p(db_.string());
        ASSERT_TRUE(p.SetString("a", "1"));
        ASSERT_TRUE(p.SetInt("b b", 2));
        ASSERT_TRUE(p.SetFloat(std::string("c\0d", 3), 3));
        auto keys = p.Keys();
        // Sorted first, so the test does not depend on the order in which keys are listed.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<std::string>{"a", "b b", std::string("c\0d", 3)}));
        // Naming a key that does not exist is no error and does not create it: after the reopen
        // only "b b" is listed.
        EXPECT_TRUE(p.DeleteAllExcept({"b b", "not there"}));
    }
    SqlitePreferences p(db_.string());
    EXPECT_EQ(p.Keys(), std::vector<std::string>{"b b"});
    EXPECT_EQ(p.GetInt("b b"), 2);
}

// A store worth damaging: several pages of values, including overflow chains.
void FillStore(const fs::path& db) {
    SqlitePreferences p(db.string());
    for (int i = 0; i < 200; ++i) {
        // 200 values of 10,000 bytes make about 2 MB, and each is larger than a default 4096-byte
        // page. The letter follows the key number, so key27 holds only 'b' (27 % 26 = 1).
        ASSERT_TRUE(p.SetString("key" + std::to_string(i), std::string(10000, 'a' + i % 26)));
    }
}

TEST_F(SqlitePreferencesTest, UnusableFileIsMovedAsideAndAFreshStoreOpens) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& db);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& db) {
             std::string junk(50000, '\0');
             // The pattern is fixed, so each run sees the same bytes. The first is 7, which
             // already differs from the text that opens every SQLite file.
             for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 131 + 7);
             WriteFile(db, junk);
         }},
        {"short garbage", [](const fs::path& db) { WriteFile(db, "not a database"); }},
        {"truncated",
         [](const fs::path& db) {
             FillStore(db);
             // The front half stays valid, header included, but the database now refers to pages
             // beyond the end of the file.
             fs::resize_file(db, fs::file_size(db) / 2);
         }},
        {"damaged pages",
         [](const fs::path& db) {
             FillStore(db);
             std::string bytes = ReadFile(db);
             // Starting at 4096 leaves the first page and its header intact, so the file still
             // looks like a database. In each later block 64 bytes are overwritten in place, which
             // at the default page size hits the start of the page; the length does not change.
             for (size_t i = 4096; i < bytes.size(); i += 4096) bytes.replace(i, 64, 64, '\x5a');
             WriteFile(db, bytes);
         }},
        {"another program's database",
         [](const fs::path& db) {
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
             // A sound database whose table has our name but not our columns, so the mismatch lies
             // in the schema and not in the bytes.
             EXPECT_EQ(sqlite3_exec(other, "CREATE TABLE prefs (x); INSERT INTO prefs VALUES (1)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(other);
         }},
        // Both prepare our statements, then refuse every write.
        {"our table with a column more",
         [](const fs::path& db) {
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
             // The added column r is NOT NULL without a default, so an insert that does not name
             // it breaks the constraint.
             EXPECT_EQ(sqlite3_exec(other,
                                    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                                    " kind INTEGER NOT NULL, r NOT NULL, value)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(other);
         }},
        {"our table with a trigger",
         [](const fs::path& db) {
             FillStore(db);
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
             // RAISE(ABORT) makes each insert fail with an error, although the table itself has
             // the right columns and readable rows.
             EXPECT_EQ(sqlite3_exec(other,
                                    "CREATE TRIGGER no BEFORE INSERT ON prefs "
                                    "BEGIN SELECT RAISE(ABORT, 'no'); END",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(other);
         }},
        {"stale log of a damaged file",
         [](const fs::path& db) {
             WriteFile(db, "garbage in the main file");
             WriteFile(fs::path(db.string() + "-wal"), std::string(8192, '\x11'));
             WriteFile(fs::path(db.string() + "-shm"), std::string(32768, '\x22'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty folder and an empty log, or files and messages from the case
        // before would satisfy the checks below.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        sink_->lines.clear();
        c.damage(db_);
        // Taken before the store opens, because opening replaces the file at this path. The copy
        // is what the file moved aside has to match byte for byte.
        const std::string before = ReadFile(db_);
        const bool hadWal = fs::exists(db_.string() + "-wal");
        const std::string walBefore = hadWal ? ReadFile(db_.string() + "-wal") : "";

        {
            SqlitePreferences p(db_.string());
            ASSERT_TRUE(p.IsOpen());
            // FillStore wrote key1, so in the filled cases this shows that a file rejected at
            // opening gives no rows to the new store, even when they were readable.
            EXPECT_FALSE(p.HasKey("key1"));
            ASSERT_TRUE(p.SetString("fresh", "value"));
        }
        EXPECT_TRUE(sink_->Contains("moved aside")) << testing::PrintToString(sink_->lines);
        const auto aside = AsideFiles(dir_);
        ASSERT_FALSE(aside.empty());
        fs::path mainAside;
        for (const auto& a : aside) {
            if (a.string().ends_with("-wal")) {
                EXPECT_TRUE(ReadFile(a) == walBefore) << "the log is kept as it was";
            } else {
                mainAside = a;
            }
        }
        EXPECT_TRUE(ReadFile(mainAside) == before) << "the damaged file is kept as it was";
        // The last case also writes a -shm file, yet two is the full count: only the main file and
        // its log are kept.
        EXPECT_EQ(aside.size(), hadWal ? 2u : 1u);

        sink_->lines.clear();
        // The replacement has to be a valid store in its own right: opening it again moves nothing
        // more aside.
        SqlitePreferences again(db_.string());
        EXPECT_EQ(again.GetString("fresh"), "value");
        EXPECT_FALSE(sink_->Contains("moved aside"));
        EXPECT_EQ(AsideFiles(dir_).size(), aside.size());
    }
}

// A damaged index passes the check at opening and fails the first call that
// uses it (found by fuzzing). The call still succeeds, on a fresh store that
// holds every row the table scan could read; the damaged file is kept aside.
TEST_F(SqlitePreferencesTest, DamageFoundAfterOpeningIsRecoveredWithWhatCanStillBeRead) {
    const std::string damaged = ReadFile(fs::path(ZR_TEST_DATA_DIR) / "prefs" / "damaged-index.db");
    ASSERT_FALSE(damaged.empty());
    struct Case {
        const char* name;
        bool (*firstCall)(SqlitePreferences& p);
    } cases[] = {
        {"a write", [](SqlitePreferences& p) { return p.SetString("k", "v"); }},
        {"a read", [](SqlitePreferences& p) { return p.GetInt("APP_VERSION") == 3; }},
        {"a delete", [](SqlitePreferences& p) { return p.DeleteKey("volume"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left a recovered store here, so every case starts again from the
        // damaged copy.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(db_, damaged);
        {
            SqlitePreferences p(db_.string());
            ASSERT_TRUE(p.IsOpen());
            EXPECT_TRUE(c.firstCall(p));
            EXPECT_TRUE(p.SetString("after", "works"));
        }
        SqlitePreferences again(db_.string());
        EXPECT_EQ(again.GetString("after"), "works");
        // These two rows come from the damaged file; reading them through a new object shows that
        // they were written to the new store for good.
        EXPECT_EQ(again.GetString("CurrentUserData"), R"({"user_mobile":"9000000002"})");
        EXPECT_EQ(again.GetInt("APP_VERSION"), 3);
        const auto aside = AsideFiles(dir_);
        ASSERT_EQ(aside.size(), 1u);
        // As found, but for the journal mode that opening switched in its header.
        EXPECT_TRUE(ReadFile(aside[0]).substr(100) == damaged.substr(100))
            << "the damaged file is kept";
    }
}

TEST_F(SqlitePreferencesTest, FailedWriteAnswersFalseKeepsTheOldValueAndTheStoreGoesOn) {
    SqlitePreferences p(db_.string());
    ASSERT_TRUE(p.SetString("record", "old"));

    // Every file of this process may grow only a little: the next large
    // write runs out of room like a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it turns the oversized write into an ordinary error that the store can report.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // Allows 64 KiB beyond the present size of the database while the value below needs 4 MiB. The
    // limit holds for each file separately, so the write-ahead log cannot take the value either.
    // Only the soft limit is lowered, which lets it be raised again afterwards.
    tight.rlim_cur = fs::file_size(db_) + 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is kept and checked later: an assertion that returned here would leave the whole
    // test process with the tight limit.
    const bool wrote = p.SetString("record", std::string(4 * 1024 * 1024, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(wrote);
    EXPECT_TRUE(sink_->Contains("write failed")) << testing::PrintToString(sink_->lines);
    EXPECT_EQ(p.GetString("record"), "old");
    ASSERT_TRUE(p.SetString("record", "new"));
    EXPECT_EQ(p.GetString("record"), "new");
    // Opened while p is still open, so the new value must already be committed and visible to
    // another connection.
    SqlitePreferences reopened(db_.string());
    EXPECT_EQ(reopened.GetString("record"), "new");
    // Running out of room is not damage, so the store stays where it is.
    EXPECT_TRUE(AsideFiles(dir_).empty());
}

TEST_F(SqlitePreferencesTest, ReadOnlyFileIsReadAndRefusesWrites) {
    // A store of this program (WAL) and one left in rollback-journal mode,
    // which cannot be switched to WAL while read-only.
    for (const bool wal : {true, false}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            SqlitePreferences p(db_.string());
            ASSERT_TRUE(p.SetString("record", "kept"));
            ASSERT_TRUE(p.SetInt("count", 3));
        }
        if (!wal) {
            sqlite3* conn = nullptr;
            // The store above is closed by now; SQLite can leave WAL mode only when no other
            // connection has the database open.
            ASSERT_EQ(sqlite3_open(db_.c_str(), &conn), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(conn, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(conn);
        }
        // Skipping returns from the whole test, so the second journal mode is not tried either.
        if (!SetReadOnly(db_, true)) GTEST_SKIP() << "cannot make a file read-only here";
        sink_->lines.clear();
        {
            SqlitePreferences p(db_.string());
            EXPECT_TRUE(p.IsOpen());
            EXPECT_EQ(p.GetString("record"), "kept");
            EXPECT_EQ(p.GetInt("count"), 3);
            EXPECT_FALSE(p.SetString("record", "changed"));
            EXPECT_FALSE(p.DeleteKey("count"));
            EXPECT_FALSE(p.DeleteAll());
            EXPECT_EQ(p.GetString("record"), "kept");
            EXPECT_TRUE(sink_->Contains("write failed")) << testing::PrintToString(sink_->lines);
        }
        // Has to be undone before the next round, which deletes the folder and builds a new store
        // in it.
        ASSERT_TRUE(SetReadOnly(db_, false));
        EXPECT_TRUE(AsideFiles(dir_).empty());
    }
}

// A file whose header asks for a newer SQLite to write it (found by fuzzing)
// is read, refuses writes and is kept exactly as it was.
TEST_F(SqlitePreferencesTest, StoreOfANewerWriteVersionIsReadAndKept) {
    const std::string newer =
        ReadFile(fs::path(ZR_TEST_DATA_DIR) / "prefs" / "newer-write-version.db");
    ASSERT_FALSE(newer.empty());
    WriteFile(db_, newer);
    {
        SqlitePreferences p(db_.string());
        ASSERT_TRUE(p.IsOpen());
        EXPECT_EQ(p.GetString("CurrentUserData"), R"({"user_mobile":"8000000002"})");
        EXPECT_EQ(p.GetInt("APP_VERSION"), 3);
        EXPECT_FALSE(p.SetString("k", "v"));
        // The refused value must not be visible through the same object either.
        EXPECT_FALSE(p.HasKey("k"));
    }
    // The whole file is compared, header included, so opening must not have changed the journal
    // mode recorded there.
    EXPECT_EQ(ReadFile(db_), newer);
    EXPECT_TRUE(AsideFiles(dir_).empty());
}

TEST_F(SqlitePreferencesTest, StoreThatCannotBeOpenedFailsEveryCallWithoutCrashing) {
    // SQLite creates a missing file but not a missing folder, so opening fails. From then on
    // writes and deletes answer false, and reads answer nullopt, the same as for an absent key.
    SqlitePreferences p((dir_ / "missing-folder" / "prefs.db").string());
    EXPECT_FALSE(p.IsOpen());
    EXPECT_TRUE(sink_->Contains("cannot open"));
    EXPECT_FALSE(p.SetString("a", "b"));
    EXPECT_FALSE(p.SetInt("a", 1));
    EXPECT_FALSE(p.SetFloat("a", 1));
    EXPECT_EQ(p.GetString("a"), std::nullopt);
    EXPECT_EQ(p.GetInt("a"), std::nullopt);
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_FALSE(p.DeleteKey("a"));
    EXPECT_FALSE(p.DeleteAll());
    EXPECT_FALSE(fs::exists(dir_ / "missing-folder"));
}

}  // namespace
