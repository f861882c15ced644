/*
 * Chooses the storage backend from the database setting: an empty one opens the SQLite file, a
 * PostgreSQL address opens that database, and anything else throws before a store is constructed.
 */
#include "Store.h"

#include <stdexcept>

#include "PgStore.h"
#include "SqliteStore.h"

namespace zr::devserver {

bool IsPostgresAddress(std::string_view address) {
    return address.starts_with("postgresql://") || address.starts_with("postgres://");
}

std::unique_ptr<Store> OpenStore(const std::string& database, const std::string& sqlitePath) {
    if (database.empty()) return std::make_unique<SqliteStore>(sqlitePath);
    if (!IsPostgresAddress(database)) {
        throw std::runtime_error("--database takes a postgresql:// address");
    }
    return std::make_unique<PgStore>(database);
}

}  // namespace zr::devserver
