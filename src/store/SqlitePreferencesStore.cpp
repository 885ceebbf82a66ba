#include "store/SqlitePreferencesStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "data/Log.h"
#include "store/MoveAside.h"

namespace gemglide {

namespace {

const char* const kTag = "PreferencesStore-------";
constexpr int kSchemaVersion = 1;
// How long opening waits for another connection (the sqlite3 tool reading
// the profile, say): no frame runs yet.
constexpr int kOpenBusyTimeoutMillis = 2000;
// A save waits at most this long for another program's lock, so that it
// never stalls a frame; the changes stay pending for the next save.
constexpr int kSaveBusyTimeoutMillis = 3;
// The last save before closing has no next one to leave its changes to.
constexpr int kCloseBusyTimeoutMillis = 1000;
// The log is cut back to this size whenever it is emptied.
constexpr long long kLogSizeLimitBytes = 1 << 20;
// SQLite empties the log every 1000 pages (4 MB); past this size it could
// not, because another program keeps reading the profile.
constexpr std::uintmax_t kDefaultLogLimitBytes = 16 << 20;

// The side files SQLite may keep next to a database.
constexpr std::array<const char*, 3> kSideSuffixes = {"-wal", "-shm", "-journal"};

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
constexpr const char* kSchemaObjects = "SELECT count(*) FROM sqlite_schema";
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

// A file the game may not open: the machine's problem, which moving the
// file would not cure.
bool IsPermissionErrno(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Where rc comes from a file that could not be opened for lack of
// permission (the errno of the failed call tells).
bool IsPermissionFailure(int rc, int systemError) {
  switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return IsPermissionErrno(systemError);
    default:
      return false;
  }
}

// "" when the database and each side file that exists can be opened for
// reading; otherwise which one cannot, and why.
std::string UnreadableFile(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> files = {file};
  for (const char* suffix : kSideSuffixes) files.emplace_back(file.native() + suffix);
  for (const std::filesystem::path& one : files) {
    // Non-blocking, so that a pipe in the file's place cannot hang start-up.
    const int fd = ::open(one.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
    } else if (IsPermissionErrno(errno)) {
      return one.string() + ": " + std::strerror(errno);
    }
  }
  return "";
}

SaveProblem ProblemOf(int rc, int systemError) {
  if (systemError == ENOSPC || systemError == EDQUOT) return SaveProblem::DiskFull;
  switch (rc & 0xff) {
    case SQLITE_FULL: return SaveProblem::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SaveProblem::InUse;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return SaveProblem::ReadOnly;
    default: return IsPermissionErrno(systemError) ? SaveProblem::ReadOnly : SaveProblem::DiskError;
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

// A stored row as a value, or nullopt when it does not match the schema:
// no text key or type (a table made by hand may hold NULLs), or a value of
// another type.
std::optional<PreferenceValue> RowValue(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::nullopt;
  const std::string type = ColumnString(row, 1);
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
    : _file(std::move(file)),
      _db(std::move(db)),
      _statements(std::move(statements)),
      _values(std::move(values)),
      _logLimitBytes(kDefaultLogLimitBytes) {}

SqlitePreferencesStore::~SqlitePreferencesStore() {
  if (HasPendingChanges()) FlushBeforeClose();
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
  // A file the game may not read stays where it is, whatever it holds.
  if (const std::string unreadable = UnreadableFile(file); !unreadable.empty()) {
    why = "no permission to read " + unreadable;
    return nullptr;
  }
  int systemError = 0;
  SqliteConnection db = OpenSqlite(file, &why, &systemError);
  if (!db) {
    damaged = !IsPermissionErrno(systemError);  // else not a file SQLite can open (a folder, say)
    return nullptr;
  }
  sqlite3_busy_timeout(db.get(), kOpenBusyTimeoutMillis);
  sqlite3_extended_result_codes(db.get(), 1);
  // Until the file is known to be ours, closing must not write to it (by
  // checkpointing a log of another program into it).
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  const auto fail = [&](int rc, const std::string& what) {
    why = what + ": " + (rc == SQLITE_OK ? std::string("unexpected answer") : SqliteError(db.get()));
    damaged = (rc == SQLITE_OK || IsDamage(rc)) && !IsPermissionFailure(rc, sqlite3_system_errno(db.get()));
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
  const bool hasTable = answer != "0";
  if (const int rc = QueryText(db.get(), kSchemaObjects, &answer); rc != SQLITE_OK) {
    return fail(rc, "reading the schema");
  }
  if (!hasTable && answer != "0") {
    why = "it is another program's database (it has no preferences table)";
    damaged = true;
    return nullptr;
  }
  if (hasTable) {
    // Every statement the store runs must compile against the table as it
    // is; preparing writes nothing.
    if (!SqliteStatement(db.get(), kSelectAll).Ok() || !Statements(db.get()).Ok()) {
      return fail(sqlite3_errcode(db.get()), "the preferences table is not of this game's shape");
    }
  }

  const bool readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
  bool wal = false;
  if (readOnly && !hasTable) {
    why = "the file is read-only and holds no profile yet";
    return nullptr;
  }
  if (!readOnly) {
    if (const int rc = QueryText(db.get(), "PRAGMA journal_mode = WAL", &answer); rc != SQLITE_OK) {
      return fail(rc, "setting the journal mode");
    }
    wal = answer == "wal";
    if (!wal) {
      // Some file systems cannot share memory for the log; the rollback
      // journal with synchronous=FULL is just as durable, only slower.
      Log::Warning(kTag, "the player's store " + file.string() + " runs in journal mode " + answer + " instead of wal");
    }
    const std::string limit = "PRAGMA journal_size_limit = " + std::to_string(kLogSizeLimitBytes);
    if (const int rc = QueryText(db.get(), limit.c_str(), &answer); rc != SQLITE_OK) {
      return fail(rc, "limiting the log's size");
    }
    // With the log, a commit is written at once and synced just after, off
    // the saving thread (see BackgroundSync); a rollback journal syncs in
    // the commit itself.
    const char* const synchronous = wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
    if (const int rc = sqlite3_exec(db.get(), synchronous, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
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
  } else {
    Log::Warning(kTag, "the player's store " + file.string() + " is read-only: progress cannot be saved");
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
      Log::Warning(kTag, "the player's store " + file.string() + ": the row \"" + key + "\" of type \"" +
                             ColumnString(select.Get(), 1) + "\" does not match the schema; ignoring it");
    }
  }
  if (rc != SQLITE_DONE) return fail(rc, "reading the preferences table");

  auto statements = std::make_unique<Statements>(db.get());
  if (!statements->Ok()) return fail(sqlite3_errcode(db.get()), "preparing the store's statements");
  // The file is ours: closing may fold the log back into it.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  sqlite3_busy_timeout(db.get(), kSaveBusyTimeoutMillis);
  auto store = std::shared_ptr<SqlitePreferencesStore>(
      new SqlitePreferencesStore(file, std::move(db), std::move(statements), std::move(values)));
  store->_readOnly = readOnly;
  if (wal) store->_logSync = std::make_unique<BackgroundSync>(file.native() + "-wal");
  return store;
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
  if (!HasPendingChanges()) {
    _problem = SaveProblem::None;
    return true;
  }
  if (_readOnly) return Failed(SaveProblem::ReadOnly, "the file is read-only");
  if (!LogHasRoom()) {
    return Failed(SaveProblem::LogFull, "its log has grown past " + std::to_string(_logLimitBytes) +
                                            " bytes and cannot be emptied while another program reads it");
  }
  if (WriteChanges()) {
    if (_logSync) _logSync->Request();
    _pending.clear();
    _clearAll = false;
    _problem = SaveProblem::None;
    return true;
  }
  const int rc = sqlite3_extended_errcode(_db.get());
  const SaveProblem problem = ProblemOf(rc, sqlite3_system_errno(_db.get()));
  const std::string why = SqliteError(_db.get());
  _statements->rollback.Run();
  return Failed(problem, why);
}

bool SqlitePreferencesStore::FlushBeforeClose() {
  sqlite3_busy_timeout(_db.get(), kCloseBusyTimeoutMillis);
  const bool ok = Flush();
  sqlite3_busy_timeout(_db.get(), kSaveBusyTimeoutMillis);
  if (_logSync) _logSync->WaitUntilSynced();
  return ok;
}

bool SqlitePreferencesStore::Failed(SaveProblem problem, const std::string& why) {
  // Once per kind in a row: a full disk fails every save until it is not.
  if (problem != _problem) {
    Log::Error(kTag, "cannot save the player's store " + _file.string() + ": " + why +
                         "; the changes stay in memory and the next save tries again");
  }
  _problem = problem;
  return false;
}

bool SqlitePreferencesStore::LogHasRoom() {
  const std::filesystem::path log(_file.native() + "-wal");
  std::error_code ec;
  if (std::filesystem::file_size(log, ec) <= _logLimitBytes || ec) return true;
  // Fold the log into the database and cut it to nothing; this fails (in a
  // few milliseconds) while another connection still reads from the log.
  if (sqlite3_wal_checkpoint_v2(_db.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
    return false;
  }
  return std::filesystem::file_size(log, ec) <= _logLimitBytes || ec;
}

void SqlitePreferencesStore::SetLogLimit(std::uintmax_t bytes) { _logLimitBytes = bytes; }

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
