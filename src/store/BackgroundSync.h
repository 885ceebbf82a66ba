// BackgroundSync: syncs one file to the disk on a thread of its own.
//
// The store's commits go into its write-ahead log with plain writes, which a
// killed or crashed game already finds on its next start; only a power loss
// or a crash of the whole machine can lose what the system has not yet
// written to the disk. Syncing the log costs about a millisecond, so it is
// done here, just after each commit, rather than in the frame that saved.
// Requests that arrive while a sync runs are served by one more sync.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace gemglide {

class BackgroundSync {
 public:
  explicit BackgroundSync(std::filesystem::path file);
  // Finishes the sync still asked for, then stops.
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Asks for a sync of everything written to the file so far.
  void Request();
  // Waits until every request made so far is served.
  void WaitUntilSynced();
  // Syncs run so far (a file that does not exist needs none and counts).
  std::uint64_t SyncsRun() const;

 private:
  void Run();

  const std::filesystem::path _file;
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::uint64_t _requested = 0;  // requests made
  std::uint64_t _served = 0;     // requests whose writes are on the disk
  std::uint64_t _syncs = 0;
  bool _stopping = false;
  std::thread _thread;  // last: starts once the rest is set up
};

}  // namespace gemglide
