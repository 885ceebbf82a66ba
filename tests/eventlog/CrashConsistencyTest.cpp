// A child appends numbered records and is killed with SIGKILL at random
// moments; after each kill the queue must read back as a gap-free run of
// whole records that continues the run before it.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "CrashRecords.h"
#include "TempDir.h"
#include "eventlog/FileRecordQueue.h"

namespace gemglide {
namespace {

using namespace gemglide::testing;

// Starts the child and returns once it has opened the queue.
pid_t StartChild(const std::string& file, long first) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ready[1], STDOUT_FILENO);
    close(ready[0]);
    const std::string firstText = std::to_string(first);
    execl(QUEUE_CRASH_CHILD, QUEUE_CRASH_CHILD, file.c_str(), firstText.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  char line[8] = {};
  const ssize_t got = read(ready[0], line, sizeof line);
  close(ready[0]);
  return got > 0 ? pid : -1;
}

TEST(CrashConsistency, KilledWriterLeavesAGapFreeRunOfWholeRecords) {
  TempDir dir;
  const std::string file = dir.File("crash.dat");
  std::mt19937 random(7);
  constexpr int kKills = 60;
  long next = 0;          // the first number the next child appends
  long previousLast = -1;  // the newest record seen after the last kill
  int killsWithProgress = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = StartChild(file, next);
    ASSERT_GT(child, 0);
    usleep(static_cast<useconds_t>(1000 + random() % 15000));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";

    FileRecordQueue queue(file, kCrashSlotSize, kCrashSlots);
    const auto records = queue.FetchRecord(kCrashSlots, false).value_or(std::vector<std::string>{});
    std::vector<long> numbers;
    for (const std::string& text : records) {
      const auto n = CrashRecordNumber(text);
      ASSERT_TRUE(n.has_value()) << "garbage record after kill " << kill << ": " << text.substr(0, 40);
      numbers.push_back(*n);
    }
    for (std::size_t i = 1; i < numbers.size(); ++i)
      ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << "gap after kill " << kill;
    if (!numbers.empty()) {
      // The newest record stored before this child is never lost.
      ASSERT_GE(numbers.back(), previousLast);
      if (numbers.back() > previousLast) ++killsWithProgress;
      previousLast = numbers.back();
      next = previousLast + 1;
    }
  }
  EXPECT_GT(killsWithProgress, kKills / 2);  // the kills did land during appends
}

}  // namespace
}  // namespace gemglide
