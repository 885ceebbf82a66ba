// store_crash_child DB: writes and flushes the crash sequence into the store
// at DB, continuing after the last step found there, and prints each step's
// number on standard output once its flush has returned. It runs until it
// is killed (or a bounded number of steps has been written).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "CrashSequence.h"
#include "store/SqlitePreferencesStore.h"

namespace {

constexpr int kMaxSteps = 100000;
constexpr int kExitUsage = 2, kExitOpen = 3, kExitRecovered = 4, kExitFlush = 5;

}  // namespace

int main(int argc, char** argv) {
  using namespace gemglide;
  using namespace gemglide::testing;
  if (argc != 2) {
    std::fprintf(stderr, "usage: store_crash_child DB\n");
    return kExitUsage;
  }
  OpenedStore opened = SqlitePreferencesStore::Open(argv[1]);
  if (!opened.store) {
    std::fprintf(stderr, "%s\n", opened.error.c_str());
    return kExitOpen;
  }
  if (!opened.movedAsideTo.empty()) return kExitRecovered;  // a kill must never damage the file
  SqlitePreferencesStore& store = *opened.store;

  const auto last = store.Get(kCrashLastKey);
  const int first = last ? std::get<int>(*last) + 1 : 0;
  for (int step = first; step < first + kMaxSteps; ++step) {
    store.Set(CrashStepKey(step), step);
    store.Set(kCrashLastKey, step);
    store.Set(kCrashTimeKey, CrashStepTime(step));
    store.Set(kCrashBoardKey, CrashBoard(step));
    if (!store.Flush()) return kExitFlush;
    const std::string line = std::to_string(step) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return kExitFlush;
  }
  return 0;
}
