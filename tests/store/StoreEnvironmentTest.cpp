// The store on a machine that gets in its way: files the player may not read
// or write, a full disk. Nothing is moved aside or lost; saves that cannot
// be made say why and keep the changes for the next one.
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../support/TempFolder.h"
#include "data/Log.h"
#include "store/SqlitePreferencesStore.h"

namespace gemglide {
namespace {

namespace fs = std::filesystem;

// Used as both user and group id. Root passes over permission bits, so the permission tests would
// prove nothing if they ran as root.
constexpr uid_t kNobody = 65534;

// Runs body in a child process that has no privileges over other users'
// files (root steps down to "nobody"), and answers what it wrote to out.
// Answers "SKIP: ..." when the child cannot step down.
std::string RunUnprivileged(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "SKIP: no pipe";
  // The child works on a copy of the fixture: what body changes in memory is lost, and only files
  // and the report reach the parent.
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    std::string report;
    // The group goes first, because after setuid the process no longer has the right to change it.
    // A child that is not root runs body as it is.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      report = std::string("SKIP: cannot become nobody: ") + std::strerror(errno);
    } else {
      report = body();
    }
    const ssize_t written = write(pipeFds[1], report.data(), report.size());
    // Leaves without running destructors or exit handlers; otherwise the child would clean up the
    // temporary folder the parent still uses.
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  // While the parent holds the write end open, its read loop would not see end of file.
  close(pipeFds[1]);
  std::string report;
  char buffer[256];
  // Reading comes before waitpid: a child blocked on a full pipe could not exit, and the two would
  // wait for each other.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return report;
}

std::size_t FilesIn(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

class StoreEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([](LogLevel, const std::string&, const std::string&) {});
    // The unprivileged child must reach and write the folder.
    fs::permissions(temp.Path(), fs::perms::all);
    // The store is local to SetUp and closes at its end, so each test starts from a file that
    // holds 500 and that nobody has open.
    OpenedStore opened = SqlitePreferencesStore::Open(db);
    ASSERT_TRUE(opened.store) << opened.error;
    opened.store->Set("SCORE_BEST", 500);
    ASSERT_TRUE(opened.store->Flush());
  }
  void TearDown() override { Log::SetSink(nullptr); }
  testing::TempFolder temp;
  fs::path db = temp / SqlitePreferencesStore::kFileName;
};

TEST_F(StoreEnvironmentTest, AProfileThePlayerMayNotReadStopsStartUpAndStaysPut) {
  for (const char* which : {"", "-wal"}) {
    SCOPED_TRACE(std::string("unreadable: profile.sqlite") + which);
    const fs::path file = db.string() + which;
    if (!fs::exists(file)) std::ofstream(file).flush();  // an empty log stands in for a stale one
    fs::permissions(file, fs::perms::none);
    // Counted after the log has been put in place and before the child opens the store, so a file
    // added or removed by the refused opening shows up.
    const std::size_t before = FilesIn(temp.Path());
    const std::string report = RunUnprivileged([this] {
      OpenedStore opened = SqlitePreferencesStore::Open(db);
      // Three fields split by "|": the outcome, the path moved to and the error. An empty path
      // leaves "||" in the report, which is what the check below looks for.
      return std::string(opened.store ? "opened" : "refused") + "|" + opened.movedAsideTo.string() + "|" + opened.error;
    });
    if (report.rfind("SKIP", 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report.substr(0, report.find('|')), "refused") << report;
    EXPECT_NE(report.find("||"), std::string::npos) << report;  // nothing moved aside
    // The colon tells the two files apart: a message about the "-wal" file does not contain the
    // database path directly followed by a colon.
    EXPECT_NE(report.find(file.string() + ":"), std::string::npos) << report;
    EXPECT_NE(report.find("Permission denied"), std::string::npos) << report;
    EXPECT_EQ(FilesIn(temp.Path()), before);
    // Restored so that the next round has one unreadable file, not two, and the last opening can
    // read both.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }
  OpenedStore again = SqlitePreferencesStore::Open(db);
  ASSERT_TRUE(again.store) << again.error;
  EXPECT_EQ(again.store->Get("SCORE_BEST"), PreferenceValue(500));
}

TEST_F(StoreEnvironmentTest, AReadOnlyProfileLoadsAndEverySaveSaysWhyItFailed) {
  // The folder stays writable for everyone, so it is the file alone that refuses the save.
  fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string report = RunUnprivileged([this] {
    OpenedStore opened = SqlitePreferencesStore::Open(db);
    if (!opened.store) return "refused: " + opened.error;
    std::string r = opened.store->Get("SCORE_BEST") == PreferenceValue(500) ? "read" : "lost";
    opened.store->Set("SCORE_BEST", 900);
    r += opened.store->Flush() ? "|saved" : "|failed";
    r += opened.store->LastSaveProblem() == SaveProblem::ReadOnly ? "|read-only" : "|other";
    // After the failed flush the new 900 must still be answered, not the 500 in the file.
    r += opened.store->Get("SCORE_BEST") == PreferenceValue(900) ? "|kept" : "|dropped";
    r += opened.movedAsideTo.empty() ? "|in place" : "|moved";
    return r;
  });
  if (report.rfind("SKIP", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "read|failed|read-only|kept|in place");
}

// A tmpfs of its own, mounted for the test when the test may (as root).
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : _at(at) {
    fs::create_directories(at);
    // A failed mount is remembered, not reported as an error, so that the fixture can skip its
    // tests and say why.
    if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") == 0) {
      _mounted = true;
    } else {
      _why = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    // Detaching works even while a file on the disk is still open.
    if (_mounted) umount2(_at.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return _mounted; }
  const std::string& Why() const { return _why; }
  // Fills what is left with one file.
  void Fill() const {
    const int fd = ::open((_at / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string block(4096, '\0');
    // A short write counts as progress; the loop ends when not a single byte more can be written.
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }
  void Free() const { fs::remove(_at / "filler"); }

 private:
  fs::path _at;
  bool _mounted = false;
  std::string _why;
};

class StoreDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([](LogLevel, const std::string&, const std::string&) {});
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.Why() << "); needs root";
  }
  void TearDown() override { Log::SetSink(nullptr); }
  testing::TempFolder temp;
  // Members are destroyed in reverse order, so the disk is unmounted before temp removes the
  // folder it is mounted in.
  SmallDisk disk{temp / "disk"};
  fs::path db = temp / "disk" / SqlitePreferencesStore::kFileName;
};

TEST_F(StoreDiskTest, AFullDiskFailsTheSaveKeepsTheChangesAndTheLogStaysPut) {
  OpenedStore opened = SqlitePreferencesStore::Open(db);
  ASSERT_TRUE(opened.store) << opened.error;
  auto& store = *opened.store;
  store.Set("SCORE_BEST", 1);
  // This first save also creates the log whose size is taken below.
  ASSERT_TRUE(store.Flush());

  disk.Fill();
  const std::uintmax_t logBefore = fs::file_size(db.string() + "-wal");
  for (int turn = 0; turn < 20; ++turn) {
    // Twenty turns of 6000 bytes are 120000 bytes, more than the 65536 the log may grow by, so a
    // log that kept the remains of every failed save would be noticed.
    store.Set("BLOCKS_DATA", std::string(6000, static_cast<char>('a' + turn)));
    store.Set("SCORE_CUR", turn);
    EXPECT_FALSE(store.Flush()) << turn;
    EXPECT_EQ(store.LastSaveProblem(), SaveProblem::DiskFull);
  }
  EXPECT_LE(fs::file_size(db.string() + "-wal"), logBefore + 64 * 1024);

  disk.Free();
  // One flush now writes what the failed turns left pending. The last turn wins: 19 for the score
  // and 'a' + 19 = "t" for the text.
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.LastSaveProblem(), SaveProblem::None);
  opened.store.reset();
  OpenedStore reopened = SqlitePreferencesStore::Open(db);
  ASSERT_TRUE(reopened.store) << reopened.error;
  EXPECT_EQ(reopened.store->Get("SCORE_CUR"), PreferenceValue(19));
  EXPECT_EQ(reopened.store->Get("BLOCKS_DATA"), PreferenceValue(std::string(6000, static_cast<char>('a' + 19))));
}

TEST_F(StoreDiskTest, AFolderOnAReadOnlyDiskIsRefusedWithoutMovingAnything) {
  {
    // Closed at the end of the block, which saves the 7 and lets the remount succeed: Linux
    // refuses to make a disk read-only while a file on it is open for writing.
    OpenedStore opened = SqlitePreferencesStore::Open(db);
    ASSERT_TRUE(opened.store) << opened.error;
    opened.store->Set("SCORE_BEST", 7);
  }
  ASSERT_EQ(mount(nullptr, (temp / "disk").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  OpenedStore opened = SqlitePreferencesStore::Open(db);
  EXPECT_FALSE(opened.store);
  EXPECT_TRUE(opened.movedAsideTo.empty());
  EXPECT_NE(opened.error.find(db.string()), std::string::npos) << opened.error;
  // Just the database: no journal beside it and no copy moved aside.
  EXPECT_EQ(FilesIn(temp / "disk"), 1u);
}

}  // namespace
}  // namespace gemglide
