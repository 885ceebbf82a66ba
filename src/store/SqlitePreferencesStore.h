// SqlitePreferencesStore: the player's store as one SQLite database file.
//
// Every value lives in memory, loaded once at Open, so reads never touch the
// disk and writes are visible at once. Writes are also remembered as pending
// changes; Flush() commits all of them in one transaction. The database runs
// in WAL mode with synchronous=NORMAL: a commit appends the changed pages to
// the log with plain writes, so a game that is killed or crashes right after
// finds it, and a worker syncs the log to the disk just after each commit
// (BackgroundSync), so a power loss can lose at most the last millisecond or
// so of saves, never the database. The frame that saves does not wait for
// the disk (bench/store_bench.cpp measures both against raw writes).
//
// Schema (user_version 1), one row per key:
//   preferences(key TEXT PRIMARY KEY, type TEXT 'int'|'float'|'string',
//               value INTEGER|REAL|TEXT) WITHOUT ROWID
//
// A file that is not a readable database of this form (damaged, or another
// program's database) is never deleted: before anything writes to it, it is
// moved aside under a new name next to it and the store starts empty. A file
// the game may not read is left where it is and the store does not open.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "profile/PreferencesStore.h"
#include "store/BackgroundSync.h"
#include "store/SqliteHandle.h"

namespace gemglide {

class SqlitePreferencesStore;

struct OpenedStore {
  std::shared_ptr<SqlitePreferencesStore> store;  // null when it could not be opened at all
  std::string error;                              // why, naming the file
  std::filesystem::path movedAsideTo;             // where a damaged file went, if one did
};

class SqlitePreferencesStore final : public PreferencesStore {
 public:
  // The database's name inside the data folder.
  static constexpr const char* kFileName = "profile.sqlite";

  // Opens or creates the database. A file that cannot be opened or read as
  // this store is moved aside (with its journal files) and a fresh one is
  // made; the move is logged.
  static OpenedStore Open(const std::filesystem::path& file);

  // Flushes what is still pending.
  ~SqlitePreferencesStore() override;

  bool Has(const std::string& key) const override;
  std::optional<PreferenceValue> Get(const std::string& key) const override;
  void Set(const std::string& key, PreferenceValue value) override;
  void Delete(const std::string& key) override;
  void DeleteAll() override;
  // On failure the changes stay pending and the next Flush tries again. A
  // write lock held by another program makes it fail within a few
  // milliseconds, never stall the frame.
  bool Flush() override;
  // The last flush before closing waits longer for such a lock, and until
  // the log is synced to the disk.
  bool FlushBeforeClose() override;
  // Syncs of the log run so far (none without a log).
  std::uint64_t LogSyncs() const { return _logSync ? _logSync->SyncsRun() : 0; }
  SaveProblem LastSaveProblem() const override { return _problem; }

  // How long a flush waits while another program holds the database's
  // write lock before it fails (and leaves the changes pending).
  void SetBusyTimeout(int milliseconds);
  // Past this size the write-ahead log is emptied before a save; when it
  // cannot be (another program keeps reading), the save fails rather than
  // grow the log further.
  void SetLogLimit(std::uintmax_t bytes);

  const std::filesystem::path& File() const { return _file; }
  bool HasPendingChanges() const { return _clearAll || !_pending.empty(); }

 private:
  struct Statements;
  SqlitePreferencesStore(std::filesystem::path file, SqliteConnection db, std::unique_ptr<Statements> statements,
                         std::map<std::string, PreferenceValue> values);
  // Opens the file as this store; on failure answers null, says why, and
  // whether the file itself is at fault (rather than the machine).
  static std::shared_ptr<SqlitePreferencesStore> TryOpen(const std::filesystem::path& file, std::string& why,
                                                         bool& damaged);
  bool WriteChanges();
  // Logs (once per kind in a row) and remembers why a flush failed.
  bool Failed(SaveProblem problem, const std::string& why);
  // False when the log is past its limit and could not be emptied.
  bool LogHasRoom();

  std::filesystem::path _file;
  SqliteConnection _db;
  std::unique_ptr<Statements> _statements;
  std::map<std::string, PreferenceValue> _values;
  // Changes since the last flush: a value to write, or nullopt to delete.
  std::map<std::string, std::optional<PreferenceValue>> _pending;
  bool _clearAll = false;  // DeleteAll since the last flush
  bool _readOnly = false;  // opened without write access: every flush fails
  SaveProblem _problem = SaveProblem::None;
  std::uintmax_t _logLimitBytes;
  std::unique_ptr<BackgroundSync> _logSync;  // with the log; stops before the database closes
};

}  // namespace gemglide
