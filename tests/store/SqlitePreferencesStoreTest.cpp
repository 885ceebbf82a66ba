// The SQLite store: values of every type survive closing and reopening,
// writes reach the file only when flushed (and all together), keys are data
// and never SQL, and damaged files are moved aside, never deleted.
#include "store/SqlitePreferencesStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "../support/TempFolder.h"
#include "data/Log.h"

namespace gemglide {
namespace {

// Binary mode and copying the whole stream buffer keep every byte, so two results can be compared
// for exact equality. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed. Tests read log to check how many messages were written and what they name.
    Log::SetSink([this](LogLevel, const std::string&, const std::string& text) { log.push_back(text); });
  }
  void TearDown() override { Log::SetSink(nullptr); }

  std::shared_ptr<SqlitePreferencesStore> OpenStore() {
    // A helper that returns a value cannot use ASSERT, so a failed open is recorded here and the
    // caller still gets the store pointer, which is then null.
    OpenedStore opened = SqlitePreferencesStore::Open(db);
    EXPECT_TRUE(opened.store) << opened.error;
    EXPECT_TRUE(opened.movedAsideTo.empty()) << opened.movedAsideTo;
    return opened.store;
  }

  // What a second connection (the sqlite3 tool, say) sees in the file.
  std::vector<std::string> RowsOnDisk() {
    sqlite3* raw = nullptr;
    // Without the create flag, a missing file is not made by looking at it.
    sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteConnection other(raw);
    std::vector<std::string> rows;
    // Each row becomes one string, such as "SCORE_CUR=int:20", and the ordering by key lets tests
    // compare against a fixed list whatever order the rows were written in.
    SqliteStatement select(other.get(), "SELECT key || '=' || type || ':' || value FROM preferences ORDER BY key");
    while (select.Ok() && sqlite3_step(select.Get()) == SQLITE_ROW) {
      // SQLite's text pointer is valid only until the next step, so the text is copied at once.
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 0)));
    }
    return rows;
  }

  // Runs SQL on the file through a connection of its own.
  void RunSql(const char* sql) {
    std::string error;
    SqliteConnection other = OpenSqlite(db, &error);
    // ASSERT leaves only this helper; the calling test carries on after a failure here.
    ASSERT_TRUE(other) << error;
    ASSERT_EQ(sqlite3_exec(other.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << SqliteError(other.get());
  }

  testing::TempFolder temp;
  // Initialised from temp, so it must stay declared after it.
  std::filesystem::path db = temp / SqlitePreferencesStore::kFileName;
  std::vector<std::string> log;
};

TEST_F(SqliteStoreTest, ValuesOfEveryTypeSurviveReopening) {
  // The awkward cases: two keys that differ only in case, the ends of the int and float ranges, an
  // empty text and a key that looks like SQL. The text with a NUL byte is built with its length,
  // 3, because a plain literal would end after "a".
  const std::vector<std::pair<std::string, PreferenceValue>> values = {
      {"SCORE_BEST", 12345},
      {"score_best", -7},  // keys are case-sensitive
      {"INT_MIN", std::numeric_limits<int>::min()},
      {"MUSIC_VOLUME", 0.35f},
      {"TINY", std::numeric_limits<float>::denorm_min()},
      {"HUGE", std::numeric_limits<float>::infinity()},
      {"BLOCKS_DATA", std::string("[[0,0,0,0,0,0]]")},
      {"EMPTY", std::string()},
      {"UNICODE", std::string("\xE6\x96\xB9\xE5\x9D\x97 \xF0\x9F\x92\x8E")},
      {"NUL", std::string("a\0b", 3)},
      {"'); DROP TABLE preferences; --", std::string("key and value are data, \"'\" too")},
  };
  {
    auto store = OpenStore();
    for (const auto& [key, value] : values) store->Set(key, value);
    // Kept out of the list because NaN is not equal to itself, so the comparison loop would fail
    // even for a value that survived.
    store->Set("NAN", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store->Flush());
  }
  // The first store was destroyed with its block, so what is read from here on comes from the
  // file.
  auto store = OpenStore();
  for (const auto& [key, value] : values) {
    EXPECT_TRUE(store->Has(key)) << key;
    EXPECT_EQ(store->Get(key), value) << key;
  }
  const auto nan = store->Get("NAN");
  ASSERT_TRUE(nan && std::holds_alternative<float>(*nan));
  EXPECT_TRUE(std::isnan(std::get<float>(*nan)));
  EXPECT_FALSE(store->Has("Score_Best"));
  EXPECT_TRUE(log.empty());
}

TEST_F(SqliteStoreTest, WritesAreSeenAtOnceAndReachTheFileOnlyWhenFlushed) {
  auto store = OpenStore();
  store->Set("SCORE_CUR", 10);
  store->Set("SCORE_CUR", 20);
  store->Set("NEW_BEST_STATUS", std::string("yes"));
  EXPECT_EQ(store->Get("SCORE_CUR"), PreferenceValue(20));
  // The store already answers 20, yet a second connection finds no row before the flush.
  EXPECT_TRUE(RowsOnDisk().empty());
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(RowsOnDisk(), (std::vector<std::string>{"NEW_BEST_STATUS=string:yes", "SCORE_CUR=int:20"}));

  store->Delete("SCORE_CUR");
  // Deleting a key that does not exist must not make the flush fail.
  store->Delete("NEVER_WRITTEN");
  // Delete and Set of one key fall into the same flush. The later call must win, so the row
  // changes from int:20 to the text instead of disappearing.
  store->Set("SCORE_CUR", std::string("now text"));  // a key may change type
  store->Delete("NEW_BEST_STATUS");
  EXPECT_FALSE(store->Has("NEW_BEST_STATUS"));
  EXPECT_EQ(RowsOnDisk().size(), 2u);
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(RowsOnDisk(), (std::vector<std::string>{"SCORE_CUR=string:now text"}));
  EXPECT_FALSE(store->HasPendingChanges());
}

// A commit is in the log at once; the worker syncs the log to the disk after
// it, and closing waits for that sync.
TEST_F(SqliteStoreTest, EachCommitIsSyncedToTheDiskAfterItOffTheSavingThread) {
  auto store = OpenStore();
  EXPECT_EQ(store->LogSyncs(), 0u);
  store->Set("SCORE_CUR", 10);
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(RowsOnDisk(), (std::vector<std::string>{"SCORE_CUR=int:10"}));  // before any sync
  // Waiting here also makes the counter steady: without it the worker could still be syncing when
  // LogSyncs is read.
  ASSERT_TRUE(store->FlushBeforeClose());
  EXPECT_EQ(store->LogSyncs(), 1u);
  ASSERT_TRUE(store->Flush());  // nothing to commit, nothing to sync
  ASSERT_TRUE(store->FlushBeforeClose());
  EXPECT_EQ(store->LogSyncs(), 1u);
  // How many of these twenty commits share a sync depends on thread timing. With the one sync
  // counted before, the total lies between 1 + 1 = 2 and 1 + 20 = 21.
  for (int i = 0; i < 20; ++i) {
    store->Set("SCORE_CUR", i);
    ASSERT_TRUE(store->Flush());
  }
  ASSERT_TRUE(store->FlushBeforeClose());
  // Commits made while a sync runs share the next one.
  EXPECT_GE(store->LogSyncs(), 2u);
  EXPECT_LE(store->LogSyncs(), 21u);
  EXPECT_TRUE(log.empty());
}

TEST_F(SqliteStoreTest, ASyncOfAFileThatIsGoneIsServedAtOnce) {
  BackgroundSync sync(temp / "no-such-log");
  sync.Request();
  // A request left open because the file is missing would block the test at this call.
  sync.WaitUntilSynced();
  EXPECT_EQ(sync.SyncsRun(), 1u);
  EXPECT_TRUE(log.empty());
}

TEST_F(SqliteStoreTest, DeleteAllIsCommittedWithTheWritesAfterIt) {
  auto store = OpenStore();
  store->Set("A", 1);
  store->Set("B", 2);
  ASSERT_TRUE(store->Flush());
  store->DeleteAll();
  // The order inside the flush matters: if the pending DeleteAll were applied after this write,
  // "C" would be lost too.
  store->Set("C", 3);
  EXPECT_FALSE(store->Has("A"));
  EXPECT_EQ(RowsOnDisk().size(), 2u);
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(RowsOnDisk(), (std::vector<std::string>{"C=int:3"}));
}

TEST_F(SqliteStoreTest, ClosingSavesWhatIsPending) {
  // The temporary store is destroyed at the end of this statement. No Flush is called, so the
  // value can reach the file only through closing.
  OpenStore()->Set("GOLD", 9);
  EXPECT_EQ(OpenStore()->Get("GOLD"), PreferenceValue(9));
}

TEST_F(SqliteStoreTest, FailedFlushKeepsTheChangesForTheNextOne) {
  auto store = OpenStore();
  store->SetBusyTimeout(0);
  std::string error;
  SqliteConnection other = OpenSqlite(db, &error);
  ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);  // holds the write lock
  store->Set("SCORE_CUR", 40);
  EXPECT_FALSE(store->Flush());
  EXPECT_TRUE(store->HasPendingChanges());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find(db.string()), std::string::npos) << log.back();

  // Rolling back frees the lock without changing the file, so the 40 found below can only come
  // from the changes the failed flush kept.
  ASSERT_EQ(sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(RowsOnDisk(), (std::vector<std::string>{"SCORE_CUR=int:40"}));
}

TEST_F(SqliteStoreTest, RowsThatDoNotMatchTheSchemaAreIgnoredAndKept) {
  {
    // Opening creates the table that the INSERT statements below need, and closing at the end of
    // the block saves "GOOD".
    auto store = OpenStore();
    store->Set("GOOD", 1);
  }
  // 8589934592 is 2 to the power of 33, beyond a 32-bit int. Cut down to 32 bits it would be 0 and
  // pass for a real value, so the row has to be refused, not converted.
  RunSql(
      "INSERT INTO preferences VALUES ('TEXT_AS_INT', 'int', 'seven');"
      "INSERT INTO preferences VALUES ('TOO_BIG', 'int', 8589934592);");
  auto store = OpenStore();
  EXPECT_EQ(store->Get("GOOD"), PreferenceValue(1));
  EXPECT_FALSE(store->Has("TEXT_AS_INT"));
  EXPECT_FALSE(store->Has("TOO_BIG"));
  EXPECT_EQ(log.size(), 2u);
  // "GOOD" and the two refused rows.
  EXPECT_EQ(RowsOnDisk().size(), 3u);  // nothing is thrown away
}

// A table of the right shape made by hand, without the NOT NULL rules.
TEST_F(SqliteStoreTest, RowsWithNullsAreIgnoredAndKept) {
  // SQLite allows NULL in a TEXT primary key unless NOT NULL is declared, so the row without a key
  // is accepted. The TEXT column turns the type 7 into the text "7", which is no known type name.
  // That makes three bad rows, and three messages below.
  RunSql(
      "CREATE TABLE preferences (key TEXT PRIMARY KEY, type TEXT, value);"
      "INSERT INTO preferences VALUES ('GOOD', 'int', 1);"
      "INSERT INTO preferences VALUES ('NULL_TYPE', NULL, 5);"
      "INSERT INTO preferences VALUES (NULL, 'int', 3);"
      "INSERT INTO preferences VALUES ('NUMBER_TYPE', 7, 3);");
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Get("GOOD"), PreferenceValue(1));
  EXPECT_FALSE(store->Has("NULL_TYPE"));
  // The NULL key must not be read as an empty key.
  EXPECT_FALSE(store->Has(""));
  EXPECT_FALSE(store->Has("NUMBER_TYPE"));
  EXPECT_EQ(log.size(), 3u);
  store->Set("GOOD", 2);
  EXPECT_TRUE(store->Flush());
  store.reset();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  SqliteConnection other(raw);
  // RowsOnDisk does not suit this table: joining columns with || gives NULL as soon as one of them
  // is NULL. Four rows mean that the save replaced "GOOD" and left the three ignored rows alone.
  SqliteStatement count(other.get(), "SELECT count(*) FROM preferences");
  ASSERT_EQ(sqlite3_step(count.Get()), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count.Get(), 0), 4);
}

TEST_F(SqliteStoreTest, ALockHeldElsewhereFailsTheSaveAtOnce) {
  // SetBusyTimeout is not called here, unlike in the failed flush test, so the time measured is
  // the store's own default wait.
  auto store = OpenStore();
  std::string error;
  SqliteConnection other = OpenSqlite(db, &error);
  ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->Set("SCORE_CUR", 40);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(store->Flush());
  // A bound against a stalled frame (it waited 5 s), not a timing target.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(store->LastSaveProblem(), SaveProblem::InUse);
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(log.size(), 1u);  // told once, not at every save
  ASSERT_EQ(sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->LastSaveProblem(), SaveProblem::None);
}

TEST_F(SqliteStoreTest, TheLogStaysBoundedWhileAnotherProgramKeepsReading) {
  constexpr std::uintmax_t kLimit = 64 * 1024;
  auto store = OpenStore();
  store->SetLogLimit(kLimit);
  // The reader needs a row to stop on; a query without rows would finish at its first step and
  // hold nothing open.
  store->Set("KEY", std::string(100, 'a'));
  ASSERT_TRUE(store->Flush());
  // A reader that never finishes keeps every later page in the log.
  sqlite3* raw = nullptr;
  sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  SqliteConnection reader(raw);
  SqliteStatement read(reader.get(), "SELECT value FROM preferences");
  ASSERT_EQ(sqlite3_step(read.Get()), SQLITE_ROW);  // the read transaction stays open
  const std::filesystem::path wal = db.string() + "-wal";
  int failed = 0;
  for (int i = 0; i < 200; ++i) {
    // Two hundred saves of 3000 characters are at least 600000 bytes, about nine times the limit
    // of 65536, so a log without a bound would fail the size check. Using just five keys keeps the
    // database itself small.
    store->Set("KEY" + std::to_string(i % 5), std::string(3000, static_cast<char>('a' + i % 26)));
    if (!store->Flush()) ++failed;
  }
  EXPECT_GT(failed, 0);
  EXPECT_EQ(store->LastSaveProblem(), SaveProblem::LogFull);
  EXPECT_LT(std::filesystem::file_size(wal), 2 * kLimit);
  read.Reset();  // the reader lets go: the log is emptied and the save goes through
  EXPECT_TRUE(store->Flush());
  EXPECT_LT(std::filesystem::file_size(wal), kLimit);
  store.reset();
  // The last turn is i = 199: 199 % 5 = 4 picks "KEY4", and 199 % 26 = 17 picks the letter "r".
  // Its flush failed inside the loop, so this value was held in memory until the reader let go.
  EXPECT_EQ(OpenStore()->Get("KEY4"), PreferenceValue(std::string(3000, static_cast<char>('a' + 199 % 26))));
}

TEST_F(SqliteStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
  };
  // 400 values of 200 bytes make about 80000 bytes, enough for the cut and the overwrite below to
  // hit real data. The store closes when the lambda returns, before the file is damaged.
  const auto many = [this] {
    auto store = OpenStore();
    for (int i = 0; i < 400; ++i) store->Set("KEY" + std::to_string(i), std::string(200, 'x'));
    store->Flush();
  };
  const Case cases[] = {
      {"not a database", [](const auto& file) { std::ofstream(file) << "this is not an SQLite file at all........"; }},
      {"cut short",
       [&](const auto& file) {
         many();
         std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
       }},
      {"pages overwritten",
       [&](const auto& file) {
         many();
         // Opening for both reading and writing keeps the content; an output stream alone would
         // empty the file first.
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         // Bytes 12288 to 20479 are overwritten. The file header at the start stays intact, so the
         // damage cannot be seen from it.
         f.seekp(4096 * 3);
         f << std::string(8192, '\x5A');
       }},
      {"a preferences table of another shape",
       [this](const auto&) { RunSql("CREATE TABLE preferences (name TEXT, setting TEXT)"); }},
      {"a preferences table without a key",
       [this](const auto&) { RunSql("CREATE TABLE preferences (key TEXT, type TEXT, value); INSERT INTO preferences VALUES ('A', 'int', 1)"); }},
      {"another program's database",
       [this](const auto&) { RunSql("CREATE TABLE accounts (name TEXT, balance INT); INSERT INTO accounts VALUES ('x', 5)"); }},
      {"another program's database in WAL mode",
       [this](const auto&) {
         RunSql("PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep')");
       }},
      {"a folder", [](const auto& file) { std::filesystem::create_directory(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for every case, so that no journal or moved file of the case before is picked
    // up.
    std::filesystem::remove_all(temp.Path());
    std::filesystem::create_directory(temp.Path());
    log.clear();
    c.damage(db);
    const bool wasFolder = std::filesystem::is_directory(db);
    const std::string before = wasFolder ? "" : ReadFile(db);

    OpenedStore opened = SqlitePreferencesStore::Open(db);
    ASSERT_TRUE(opened.store) << opened.error;
    ASSERT_FALSE(opened.movedAsideTo.empty());
    EXPECT_FALSE(opened.store->Has("KEY1"));
    if (!wasFolder) {
      // Compared as a bool so that a mismatch does not print two whole binary files.
      EXPECT_TRUE(ReadFile(opened.movedAsideTo) == before);  // kept byte for byte
    }
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(opened.movedAsideTo.string()), std::string::npos) << log.back();

    // The fresh store works like any other.
    opened.store->Set("AFTER", 1);
    ASSERT_TRUE(opened.store->Flush());
    opened.store.reset();
    // OpenStore also checks that nothing is moved aside this time.
    EXPECT_EQ(OpenStore()->Get("AFTER"), PreferenceValue(1));
  }
}

}  // namespace
}  // namespace gemglide
