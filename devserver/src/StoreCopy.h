#pragma once

// Moving a school from its SQLite file into a PostgreSQL database.

#include <string>

#include "Store.h"

namespace zr::devserver {

// Copies every row of the SQLite file `sqlitePath` (users, statements,
// analytics messages and the accounts' codes, tokens and signatures, with
// their ids) into the PostgreSQL database at `address`, as one transaction,
// and checks that every table's count is equal afterwards. Throws with a message, having changed nothing, when the
// file is missing, the database is not empty or the counts differ.
StoreCounts CopySchool(const std::string& sqlitePath, const std::string& address);

}  // namespace zr::devserver
