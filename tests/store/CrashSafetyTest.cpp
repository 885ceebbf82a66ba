// Crash safety, for real: a child process writes and flushes a known
// sequence of values and is killed with SIGKILL at random moments. After
// every kill the database must open cleanly (nothing moved aside) and hold
// every value whose flush had returned, and nothing of a half-written step.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "../support/TempFolder.h"
#include "CrashSequence.h"
#include "store/SqlitePreferencesStore.h"

extern char** environ;

namespace gemglide {
namespace {

using namespace gemglide::testing;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 60;
constexpr int kMinKills = 50;
// The kill lands this long after the child starts: early kills hit the
// opening of the database (and its recovery), later ones the write loop.
constexpr int kMinDelayMillis = 1;
constexpr int kMaxDelayMillis = 120;
// How long to wait for a killed child's pipe to close.
constexpr int kDrainTimeoutMillis = 10000;

struct Round {
  int lastAcked = -1;  // highest step the child reported flushed
  bool killed = false;
  std::string problem;
};

// Reads complete lines from fd until the deadline or end of file; returns
// false at end of file.
bool ReadAcks(int fd, Clock::time_point deadline, std::string& pending, int& lastAcked) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return true;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      lastAcked = std::stoi(pending.substr(0, end));
    }
  }
}

Round RunAndKill(const std::filesystem::path& db, int delayMillis) {
  Round round;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    round.problem = "pipe failed";
    return round;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  const std::string child = GEMGLIDE_STORE_CRASH_CHILD;
  const std::string dbPath = db.string();
  char* argv[] = {const_cast<char*>(child.c_str()), const_cast<char*>(dbPath.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    round.problem = "cannot start " + child;
    return round;
  }

  std::string pending;
  ReadAcks(fds[0], Clock::now() + std::chrono::milliseconds(delayMillis), pending, round.lastAcked);
  kill(pid, SIGKILL);
  // Steps reported before the kill landed were flushed too.
  ReadAcks(fds[0], Clock::now() + std::chrono::milliseconds(kDrainTimeoutMillis), pending, round.lastAcked);
  close(fds[0]);

  int status = 0;
  waitpid(pid, &status, 0);
  round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    round.problem = "the child exited with status " + std::to_string(WEXITSTATUS(status));
  }
  return round;
}

// Opens the store the child left and checks it against the highest step
// that was reported flushed.
void ExpectEverythingFlushedSurvived(const std::filesystem::path& db, int acked) {
  OpenedStore opened = SqlitePreferencesStore::Open(db);
  ASSERT_TRUE(opened.store) << opened.error;
  ASSERT_TRUE(opened.movedAsideTo.empty()) << "the database was damaged";
  const PreferencesStore& store = *opened.store;
  if (acked < 0 && !store.Has(kCrashLastKey)) return;
  const auto lastValue = store.Get(kCrashLastKey);
  ASSERT_TRUE(lastValue) << "flushed steps up to " << acked << " are missing";
  const int last = std::get<int>(*lastValue);
  EXPECT_GE(last, acked);
  for (int step = 0; step <= last; ++step) {
    const auto value = store.Get(CrashStepKey(step));
    ASSERT_TRUE(value && std::get<int>(*value) == step) << "step " << step << " of " << last;
  }
  EXPECT_FALSE(store.Has(CrashStepKey(last + 1))) << "half of a step was kept";
  EXPECT_EQ(store.Get(kCrashBoardKey), PreferenceValue(CrashBoard(last)));
  EXPECT_EQ(store.Get(kCrashTimeKey), PreferenceValue(CrashStepTime(last)));
}

TEST(CrashSafetyTest, KilledWriterLosesNoFlushedValue) {
  TempFolder folder;
  const std::filesystem::path db = folder / SqlitePreferencesStore::kFileName;
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> delay(kMinDelayMillis, kMaxDelayMillis);

  int acked = -1;
  int kills = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Round r = RunAndKill(db, delay(random));
    ASSERT_TRUE(r.problem.empty()) << r.problem;
    kills += r.killed ? 1 : 0;
    acked = std::max(acked, r.lastAcked);
    ExpectEverythingFlushedSurvived(db, acked);
    if (HasFatalFailure()) return;
  }
  RecordProperty("kills", kills);
  RecordProperty("flushed_steps", acked + 1);
  EXPECT_GE(kills, kMinKills);
  EXPECT_GT(acked, kRounds) << "too few flushes happened for the kills to mean much";
}

}  // namespace
}  // namespace gemglide
