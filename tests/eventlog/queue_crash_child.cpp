// Child process of the crash-consistency test: appends numbered records to
// a queue file from the given number on, until it is killed.
#include <cstdio>
#include <cstdlib>

#include "CrashRecords.h"
#include "eventlog/FileRecordQueue.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: queue_crash_child FILE FIRST\n");
    return 2;
  }
  gemglide::FileRecordQueue queue(argv[1], gemglide::testing::kCrashSlotSize, gemglide::testing::kCrashSlots);
  std::printf("ready\n");
  std::fflush(stdout);
  for (long n = std::atol(argv[2]);; ++n) {
    queue.WriteRecord(gemglide::testing::CrashRecord(n));
    // Keep the job list short, so the writer is always mid-append.
    if (n % 8 == 0) queue.Writer().WaitUntilDone();
  }
}
