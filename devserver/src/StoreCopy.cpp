/*
 * Copies a school table by table from SQLite to PostgreSQL, inside one transaction on the
 * receiving side. Table and column names are read from the file itself and checked before they go
 * into a command; rows then travel as optional text, pulled one at a time. Row counts are compared
 * after each table, and a throw at any point undoes the tables already loaded.
 */
#include "StoreCopy.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

#include "PgStore.h"
#include "SqliteStore.h"

namespace zr::devserver {

namespace {

// The table names a copy accepts. A file with a table outside this list is refused, so a table
// added to the store needs its name here too.
constexpr const char* kTables[] = {"users",       "statements",   "analytics",
                                   "login_codes", "otp_codes",    "otp_requests",
                                   "user_tokens", "used_signatures"};

std::vector<std::string> SqliteColumns(Database& db, const std::string& table) {
    std::vector<std::string> columns;
    Statement q(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    q.Bind(1, table);
    while (q.Step()) columns.push_back(q.Text(0));
    return columns;
}

}  // namespace

StoreCounts CopySchool(const std::string& sqlitePath, const std::string& address) {
    struct stat st{};
    if (::stat(sqlitePath.c_str(), &st) != 0) {
        throw std::runtime_error("there is no school to copy: " + sqlitePath + " does not exist");
    }
    SqliteStore from(sqlitePath);
    PgStore to(address, 2);
    if (!to.Empty()) {
        throw std::runtime_error(
            "the PostgreSQL database is not empty; a school is copied only into an empty one "
            "(nothing was copied)");
    }
    const StoreCounts counts = from.Counts();
    to.Atomically([&] {
        Database& db = from.Db();
        std::lock_guard lock(db.Mutex());
        // Every table and column the file has must have its place in the
        // database: nothing is left behind, and no name from the file is
        // put into a command unless it is one of the store's own.
        std::vector<std::string> tables;
        {
            Statement q(db,
                        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                        "'sqlite_%' ORDER BY name");
            while (q.Step()) tables.push_back(q.Text(0));
        }
        for (const std::string& table : tables) {
            if (std::find(std::begin(kTables), std::end(kTables), table) == std::end(kTables)) {
                throw std::runtime_error("the file has a table \"" + table +
                                         "\" that the PostgreSQL store does not keep; nothing "
                                         "was copied");
            }
            const std::vector<std::string> columns = SqliteColumns(db, table);
            std::string list;
            for (const auto& c : columns) {
                // Only lower-case letters and underscores pass, because the name is joined
                // unquoted into the SELECT below; "grade_id" passes, "grade2" stops the copy.
                if (c.empty() || c.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) {
                    throw std::runtime_error("the table " + table + " has a column \"" + c +
                                             "\" that the PostgreSQL store does not keep");
                }
                list += (list.empty() ? "" : ", ") + c;
            }
            Statement q(db, "SELECT " + list + " FROM " + table);
            // Load pulls rows through this callback until it returns false. The SELECT lists the
            // columns in the order of `columns`, so row[i] belongs to columns[i], and NULL stays
            // distinct from empty text.
            to.Load(table, columns, [&](std::vector<std::optional<std::string>>& row) {
                if (!q.Step()) return false;
                row.resize(columns.size());
                for (size_t i = 0; i < columns.size(); ++i) {
                    if (q.IsNull(static_cast<int>(i))) {
                        row[i].reset();
                    } else {
                        row[i] = q.Text(static_cast<int>(i));
                    }
                }
                return true;
            });
            Statement count(db, "SELECT count(*) FROM " + table);
            // The -1 stands for a count that gave no row; it equals no real row count, so the copy
            // then fails.
            const int64_t here = count.Step() ? count.Int(0) : -1;
            const int64_t there = to.Rows(table);
            if (here != there) {
                throw std::runtime_error("the copy of " + table + " holds " +
                                         std::to_string(there) + " rows of " +
                                         std::to_string(here) + "; nothing was copied");
            }
        }
        to.FinishLoad();
    });
    return counts;
}

}  // namespace zr::devserver
