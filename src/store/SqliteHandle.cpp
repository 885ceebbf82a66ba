/*
 * Opens connections, prepares statements and runs them, passing failures back as a null handle or
 * a result code for the caller to check.
 */
#include "store/SqliteHandle.h"

namespace gemglide {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK) _stmt.reset(stmt);
}

int SqliteStatement::Run() {
  const int rc = sqlite3_step(_stmt.get());
  // Resetting here ends the cursor and drops the bindings, so text bound by pointer need only
  // outlive this call.
  Reset();
  return rc;
}

void SqliteStatement::Reset() {
  sqlite3_reset(_stmt.get());
  sqlite3_clear_bindings(_stmt.get());
}

SqliteConnection OpenSqlite(const std::filesystem::path& file, std::string* error, int* systemError) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  SqliteConnection db(raw);  // closes even a half-opened handle
  if (rc != SQLITE_OK) {
    // raw is null when SQLite could not allocate the connection, which leaves only the bare code
    // to describe.
    if (error) *error = raw ? SqliteError(raw) : sqlite3_errstr(rc);
    if (systemError) *systemError = raw ? sqlite3_system_errno(raw) : 0;
    return nullptr;
  }
  return db;
}

std::string SqliteError(sqlite3* db) {
  return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
}

}  // namespace gemglide
