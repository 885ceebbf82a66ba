#include "store/SqlitePreferencesStore.h"

#include <cmath>
#include <limits>

#include "data/Log.h"
#include "store/MoveAside.h"

namespace gemglide {

namespace {

const char* const kTag = "PreferencesStore-------";
constexpr int kSchemaVersion = 1;
// How long a statement waits for another connection (the sqlite3 tool
// reading the profile, say) before giving up.
constexpr int kBusyTimeoutMillis = 5000;

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";
// SQLite stores a NaN REAL as NULL, so a NaN float is kept as this text.
constexpr const char* kNotANumber = "NaN";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
    " value NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kHasTable = "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'";
constexpr const char* kSelectAll = "SELECT key, type, value FROM preferences";

// Result codes that say the file is not (or no longer) a database we can
// read, as opposed to a problem of the machine (disk full, I/O error,
// permissions, locked by another process) that moving the file would not
// cure and after which the profile must stay where it is.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_ERROR:  // a table of another shape
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_FORMAT:
    case SQLITE_RANGE:
      return true;
    default:
      return false;
  }
}

// Runs a statement and answers the text of its first column in its first
// row ("" when it returns none).
int QueryText(sqlite3* db, const char* sql, std::string* out) {
  SqliteStatement stmt(db, sql);
  if (!stmt.Ok()) return sqlite3_errcode(db);
  const int rc = sqlite3_step(stmt.Get());
  if (rc == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(stmt.Get(), 0);
    *out = text ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
  }
  out->clear();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnString(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

// A stored row as a value, or nullopt when its type and value disagree.
std::optional<PreferenceValue> RowValue(sqlite3_stmt* row) {
  const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
  const int storage = sqlite3_column_type(row, 2);
  if (type == kTypeInt && storage == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(row, 2);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return PreferenceValue(static_cast<int>(v));
  }
  if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
    return PreferenceValue(static_cast<float>(sqlite3_column_double(row, 2)));
  }
  if (type == kTypeFloat && storage == SQLITE_TEXT && ColumnString(row, 2) == kNotANumber) {
    return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
  }
  if (type == kTypeString && storage == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
    return PreferenceValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
  }
  return std::nullopt;
}

}  // namespace

struct SqlitePreferencesStore::Statements {
  SqliteStatement begin, commit, rollback, upsert, remove, removeAll;

  explicit Statements(sqlite3* db)
      : begin(db, "BEGIN IMMEDIATE"),
        commit(db, "COMMIT"),
        rollback(db, "ROLLBACK"),
        upsert(db,
               "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3)"
               " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"),
        remove(db, "DELETE FROM preferences WHERE key = ?1"),
        removeAll(db, "DELETE FROM preferences") {}

  bool Ok() const {
    return begin.Ok() && commit.Ok() && rollback.Ok() && upsert.Ok() && remove.Ok() && removeAll.Ok();
  }
};

SqlitePreferencesStore::SqlitePreferencesStore(std::filesystem::path file, SqliteConnection db,
                                               std::unique_ptr<Statements> statements,
                                               std::map<std::string, PreferenceValue> values)
    : _file(std::move(file)), _db(std::move(db)), _statements(std::move(statements)), _values(std::move(values)) {}

SqlitePreferencesStore::~SqlitePreferencesStore() {
  if (HasPendingChanges()) Flush();
}

OpenedStore SqlitePreferencesStore::Open(const std::filesystem::path& file) {
  OpenedStore opened;
  std::string why;
  bool damaged = false;
  opened.store = TryOpen(file, why, damaged);
  if (opened.store) return opened;
  if (!damaged) {
    opened.error = "cannot open the player's store " + file.string() + ": " + why;
    return opened;
  }

  std::string moveError;
  const auto aside = MoveAside(file, &moveError);
  if (!aside) {
    opened.error = "the player's store " + file.string() + " is damaged (" + why + ") and cannot be moved aside: " +
                   moveError;
    return opened;
  }
  opened.movedAsideTo = *aside;
  Log::Warning(kTag, "the player's store " + file.string() + " could not be read (" + why + "); moved it to " +
                         aside->string() + " and started with an empty store");

  std::string freshWhy;
  opened.store = TryOpen(file, freshWhy, damaged);
  if (!opened.store) opened.error = "cannot create the player's store " + file.string() + ": " + freshWhy;
  return opened;
}

std::shared_ptr<SqlitePreferencesStore> SqlitePreferencesStore::TryOpen(const std::filesystem::path& file,
                                                                         std::string& why, bool& damaged) {
  damaged = false;
  SqliteConnection db = OpenSqlite(file, &why);
  if (!db) {
    damaged = true;  // not a file SQLite can open (a folder, say)
    return nullptr;
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMillis);
  sqlite3_extended_result_codes(db.get(), 1);

  const auto fail = [&](int rc, const std::string& what) {
    why = what + ": " + (rc == SQLITE_OK ? std::string("unexpected answer") : SqliteError(db.get()));
    damaged = rc == SQLITE_OK || IsDamage(rc);
    return nullptr;
  };

  // Checks first, before anything is written, so that a file that is not
  // ours is moved aside exactly as it was. The first statement reads the
  // file header: a file that is not a database fails here.
  std::string answer;
  if (const int rc = QueryText(db.get(), "PRAGMA quick_check", &answer); rc != SQLITE_OK) {
    return fail(rc, "checking the database");
  }
  if (answer != "ok") {
    why = "the database check reports: " + answer;
    damaged = true;
    return nullptr;
  }
  if (const int rc = QueryText(db.get(), kHasTable, &answer); rc != SQLITE_OK) {
    return fail(rc, "reading the schema");
  }
  if (answer != "0" && !SqliteStatement(db.get(), kSelectAll).Ok()) {
    return fail(sqlite3_errcode(db.get()), "reading the preferences table");
  }

  if (const int rc = QueryText(db.get(), "PRAGMA journal_mode = WAL", &answer); rc != SQLITE_OK) {
    return fail(rc, "setting the journal mode");
  }
  if (answer != "wal") {
    // Some file systems cannot share memory for the log; the rollback
    // journal with synchronous=FULL is just as durable, only slower.
    Log::Warning(kTag, "the player's store " + file.string() + " runs in journal mode " + answer + " instead of wal");
  }
  if (const int rc = sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    return fail(rc, "setting synchronous mode");
  }
  if (const int rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    return fail(rc, "creating the preferences table");
  }
  if (const int rc = QueryText(db.get(), "PRAGMA user_version", &answer); rc != SQLITE_OK) {
    return fail(rc, "reading the schema version");
  }
  if (answer == "0") {
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if (const int rc = sqlite3_exec(db.get(), setVersion.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      return fail(rc, "setting the schema version");
    }
  }

  std::map<std::string, PreferenceValue> values;
  SqliteStatement select(db.get(), kSelectAll);
  if (!select.Ok()) return fail(sqlite3_errcode(db.get()), "reading the preferences table");
  int rc;
  while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
    const std::string key = ColumnString(select.Get(), 0);
    if (auto value = RowValue(select.Get())) {
      values.emplace(key, std::move(*value));
    } else {
      // Left in the file untouched; the game reads the key as absent.
      Log::Warning(kTag, "the player's store " + file.string() + ": the value of \"" + key +
                             "\" does not match its type \"" + ColumnString(select.Get(), 1) + "\"; ignoring it");
    }
  }
  if (rc != SQLITE_DONE) return fail(rc, "reading the preferences table");

  auto statements = std::make_unique<Statements>(db.get());
  if (!statements->Ok()) return fail(sqlite3_errcode(db.get()), "preparing the store's statements");
  return std::shared_ptr<SqlitePreferencesStore>(
      new SqlitePreferencesStore(file, std::move(db), std::move(statements), std::move(values)));
}

void SqlitePreferencesStore::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(_db.get(), milliseconds); }

bool SqlitePreferencesStore::Has(const std::string& key) const { return _values.count(key) != 0; }

std::optional<PreferenceValue> SqlitePreferencesStore::Get(const std::string& key) const {
  const auto it = _values.find(key);
  if (it == _values.end()) return std::nullopt;
  return it->second;
}

void SqlitePreferencesStore::Set(const std::string& key, PreferenceValue value) {
  _values[key] = value;
  _pending[key] = std::move(value);
}

void SqlitePreferencesStore::Delete(const std::string& key) {
  _values.erase(key);
  _pending[key] = std::nullopt;
}

void SqlitePreferencesStore::DeleteAll() {
  _values.clear();
  _pending.clear();
  _clearAll = true;
}

bool SqlitePreferencesStore::Flush() {
  if (!HasPendingChanges()) return true;
  if (WriteChanges()) {
    _pending.clear();
    _clearAll = false;
    return true;
  }
  Log::Error(kTag, "cannot save the player's store " + _file.string() + ": " + SqliteError(_db.get()) +
                       "; the changes stay in memory and the next save tries again");
  _statements->rollback.Run();
  return false;
}

bool SqlitePreferencesStore::WriteChanges() {
  Statements& st = *_statements;
  if (st.begin.Run() != SQLITE_DONE) return false;
  if (_clearAll && st.removeAll.Run() != SQLITE_DONE) return false;
  for (const auto& [key, value] : _pending) {
    if (!value) {
      sqlite3_bind_text(st.remove.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (st.remove.Run() != SQLITE_DONE) return false;
      continue;
    }
    sqlite3_stmt* upsert = st.upsert.Get();
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&*value)) {
      sqlite3_bind_text(upsert, 2, kTypeInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&*value)) {
      sqlite3_bind_text(upsert, 2, kTypeFloat, -1, SQLITE_STATIC);
      if (std::isnan(*f)) {
        sqlite3_bind_text(upsert, 3, kNotANumber, -1, SQLITE_STATIC);
      } else {
        sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
      }
    } else {
      const std::string& text = std::get<std::string>(*value);
      sqlite3_bind_text(upsert, 2, kTypeString, -1, SQLITE_STATIC);
      sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    if (st.upsert.Run() != SQLITE_DONE) return false;
  }
  return st.commit.Run() == SQLITE_DONE;
}

}  // namespace gemglide
