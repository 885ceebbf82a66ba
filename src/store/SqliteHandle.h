// SqliteHandle: owning wrappers for an SQLite connection and a prepared
// statement, so every exit path closes and finalises what it opened.
//
// Values only ever reach SQL as bound parameters of prepared statements;
// nothing here builds SQL text from data.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <sqlite3.h>

namespace gemglide {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;

class SqliteStatement {
 public:
  SqliteStatement() = default;
  // Prepares sql on db; Ok() is false (and the connection's error message
  // says why) when it does not compile.
  SqliteStatement(sqlite3* db, const char* sql);

  bool Ok() const { return _stmt != nullptr; }
  sqlite3_stmt* Get() const { return _stmt.get(); }

  // Runs a statement that returns no rows, then resets it for the next use;
  // answers the result code (SQLITE_DONE on success).
  int Run();
  // Clears the bindings and the cursor.
  void Reset();

 private:
  std::unique_ptr<sqlite3_stmt, SqliteFinalizer> _stmt;
};

// Opens (creating) the database file; nullptr with *error set on failure,
// and *systemError, when given, set to the errno of the failed call.
SqliteConnection OpenSqlite(const std::filesystem::path& file, std::string* error, int* systemError = nullptr);

// The connection's last error, as "<message> (code N)".
std::string SqliteError(sqlite3* db);

}  // namespace gemglide
